/*
 * Tests of LOCALIZA_INI, which returns the folder that holds a settings file. It returns the
 * program folder, or a per-user folder below APPDATA when the program folder's main settings file
 * asks for one with TERMINAL_SERVICES. The per-user folder receives a copy of the file on first
 * use, and that copy then supplies the path keys. Each test builds its files in the
 * InstallationTest temporary folder and steers the lookup through the environment variables
 * APPDATA and USERDOMAIN.
 */
#include "Installation.h"
#include "settings/IniFile.h"
#include "settings/PathTable.h"

namespace {

using settings::LOCALIZA_INI;

using SettingsFileTest = InstallationTest;

TEST_F(SettingsFileTest, TerminalServicesSelectsThePerUserCopy)
{
    // The key is matched ignoring case and surrounding spaces, but only an upper-case S selects
    // the per-user copy; an empty line means no key at all.
    const struct {
        const char* line; // TERMINAL_SERVICES line of the program folder's file
        bool perUser;
    } cases[] = {
        {"TERMINAL_SERVICES=S", true},
        {"terminal_services = S ", true},
        {"TERMINAL_SERVICES=s", false},
        {"TERMINAL_SERVICES=N", false},
        {"", false},
    };
    qputenv("APPDATA", tmp.path().toLocal8Bit());
    const QString perUser = tmp.path() + "/Tavernel/KELD_8/";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Each round starts without a per-user folder, so a copy left by an earlier case cannot
        // make the next case look per-user.
        QDir(tmp.path() + "/Tavernel").removeRecursively();
        writeKeld(QString("Ano=2014\n") + c.line + "\n");
        EXPECT_EQ(LOCALIZA_INI("KELD.INI"), c.perUser ? perUser : program);
        EXPECT_EQ(QFile::exists(perUser + "KELD.INI"), c.perUser);
    }
}

TEST_F(SettingsFileTest, PerUserCopyIsMadeOnceAndThenSuppliesThePathKeys)
{
    // A folder name with spaces checks that the per-user path is kept as given.
    qputenv("APPDATA", (tmp.path() + "/Dados do Aplicativo").toLocal8Bit());
    writeKeld("Ano=2014\nCaminho_Base_Dados=C:\\KELD_8\\\nTERMINAL_SERVICES=S\n");
    const QString perUser = tmp.path() + "/Dados do Aplicativo/Tavernel/KELD_8/";

    ASSERT_EQ(LOCALIZA_INI("KELD.INI"), perUser);
    // Equal sizes show that the per-user copy is the program folder's file as it stood.
    EXPECT_EQ(QFile(perUser + "KELD.INI").size(), QFile(program + "KELD.INI").size());

    // The user's copy is never overwritten again; its year moves the year folder, while the
    // configured year stays the program folder's.
    settings::IniFile copy(perUser + "KELD.INI");
    copy.setValue("KELD", "Ano", "2015");
    copy.save();
    EXPECT_EQ(settings::CAMINHO_SISTEMA("B"), "C:\\KELD_8\\ARQ2015\\");
    EXPECT_EQ(settings::configuredYear(), "2014");
    EXPECT_EQ(settings::IniFile(perUser + "KELD.INI").value("KELD", "Ano"), "2015");
}

TEST_F(SettingsFileTest, FallsBackToTheProgramFolderWithoutAUsableUserFolder)
{
    writeKeld("TERMINAL_SERVICES=S\n");

    // A value of blanks counts as no user folder.
    qputenv("APPDATA", "  ");
    EXPECT_EQ(LOCALIZA_INI("KELD.INI"), program);

    // The per-user folder cannot be created below a regular file.
    writeFile(tmp.path() + "/arquivo", "x");
    qputenv("APPDATA", (tmp.path() + "/arquivo").toLocal8Bit());
    EXPECT_EQ(LOCALIZA_INI("KELD.INI"), program);

    // Nothing to copy.
    qputenv("APPDATA", tmp.path().toLocal8Bit());
    // The per-user folder is still created, but with no file to copy into it the lookup keeps the
    // program folder.
    EXPECT_EQ(LOCALIZA_INI("OUTRO.INI"), program);
    EXPECT_TRUE(QDir(tmp.path() + "/Tavernel/KELD_8").exists());
}

TEST_F(SettingsFileTest, DomainAddsTheInstallationFolderName)
{
    useProgramFolder("Programas Keld/Sistema");
    writeKeld("TERMINAL_SERVICES=S\n");
    qputenv("APPDATA", tmp.path().toLocal8Bit());

    // The domain is compared after trimming; on a match, the folder above the program folder joins
    // the path with its spaces turned into underscores.
    qputenv("USERDOMAIN", " roduzaveri ");
    EXPECT_EQ(LOCALIZA_INI("KELD.INI"), tmp.path() + "/Tavernel/Programas_Keld/KELD_8/");

    qputenv("USERDOMAIN", "OUTRO");
    EXPECT_EQ(LOCALIZA_INI("KELD.INI"), tmp.path() + "/Tavernel/KELD_8/");
}

TEST_F(SettingsFileTest, EveryLookupInstallsTheExceptionHandlerExceptInTheServerTool)
{
    int installed = 0;
    // Counts each call of the installer, once per lookup.
    settings::setExceptionHandlerInstaller([&] { ++installed; });

    settings::setExecutableBaseName("quintarelo");
    LOCALIZA_INI("KELD.INI");
    settings::CAMINHO_SISTEMA("B");
    EXPECT_EQ(installed, 2);

    // The base name is trimmed before it is compared, so the surrounding spaces still select the
    // server tool.
    settings::setExecutableBaseName(" Talmo_Servidor ");
    LOCALIZA_INI("KELD.INI");
    EXPECT_EQ(installed, 2);
}

TEST_F(SettingsFileTest, ConfiguredYearComesFromTheProgramFolderWhateverTheFileNameCase)
{
    EXPECT_EQ(settings::configuredYear(), "");
    // Both the file name and the section and key are found whatever their case.
    writeFile(program + "keld.ini", "[keld]\nano=2014\n");
    EXPECT_EQ(settings::configuredYear(), "2014");
}

} // namespace
