/*
 * Tests CAMINHO_SISTEMA, which maps a code to a path built from KELD.INI in the program folder set
 * up by InstallationTest. Each expected path is checked after the settings file is written, and
 * resolving some codes also creates a folder. With Servidor set, B codes are prefixed with the
 * server name and use the database path, while D codes use Diretorio_Servidor. Without Servidor,
 * every code resolves locally from Caminho_Base_Dados. Suffixes shift the year from Ano. A year or
 * suffix that is not a number raises ConversionError, and a folder that cannot be made raises
 * failures::Error with its path.
 */
#include "settings/PathTable.h"

#include "Installation.h"
#include "failures/Errors.h"

#include <QFileInfo>
#include <vector>

namespace {

using settings::CAMINHO_SISTEMA;

struct PathCase {
    const char* code;
    const char* expected;          // "{TMP}" is the temporary folder
    const char* created = nullptr; // folder that must exist afterwards
};

class PathTableTest : public InstallationTest {
protected:
    // Writes KELD.INI with {TMP} substituted, then checks each code in order. Folder creation is a
    // side effect of resolving the code, so each created check follows its own call.
    void expectPaths(const QString& keys, const std::vector<PathCase>& cases)
    {
        writeKeld(withTmp(keys));
        for (const PathCase& c : cases) {
            SCOPED_TRACE(c.code);
            EXPECT_EQ(CAMINHO_SISTEMA(c.code), withTmp(c.expected));
            if (c.created) {
                EXPECT_TRUE(QFileInfo(settings::localPath(withTmp(c.created))).isDir());
            }
        }
    }

    void expectCreationError(const QString& code, const QString& folder)
    {
        try {
            CAMINHO_SISTEMA(code);
            ADD_FAILURE() << "no error for " << code.toStdString();
        } catch (const failures::ConversionError&) {
            // ConversionError is caught before the general failures::Error handler, so a
            // conversion failure counts as a failure instead of being matched against the creation
            // message.
            ADD_FAILURE() << "conversion error for " << code.toStdString();
        } catch (const failures::Error& e) {
            EXPECT_EQ(e.message(), "Não é possível criar o diretório: " + withTmp(folder));
        }
    }
};

TEST_F(PathTableTest, ServerMode)
{
    // With Ano=2014, the suffixes shift the year: DA and BA give 2013, DA3 and B3A give 2011, DS
    // gives 2015, DS2 gives 2016, and BS12 gives 2026. An unknown or empty code gives "".
    expectPaths(
        "Servidor=srv\n"
        "ServidorFOTOS=fotosrv\n"
        "Caminho_Base_Dados=C:\\Keld_8\\Bases\\\n"
        "Caminho_Base_Fotos=D:\\IMAGENS\\\n"
        "Diretorio_Servidor={TMP}/ws/Keld_8/Bases/\n"
        "Ano=2014\n",
        {
            {"D", "{TMP}/ws/Keld_8/Bases/ARQ2014\\"},
            {"DF", "{TMP}/ws/Keld_8/Bases/FOTOS\\"},
            {"B", "srv:C:\\Keld_8\\Bases\\ARQ2014\\"},
            {"BF", "fotosrv:D:\\IMAGENS\\FOTOS\\KELDFOTOS.FDB"},
            {"DA", "{TMP}/ws/Keld_8/Bases/ARQ2013\\"},
            {"DA3", "{TMP}/ws/Keld_8/Bases/ARQ2011\\"},
            {"DS", "{TMP}/ws/Keld_8/Bases/ARQ2015\\"},
            {"DS2", "{TMP}/ws/Keld_8/Bases/ARQ2016\\"},
            {"BA", "srv:C:\\Keld_8\\Bases\\ARQ2013\\"},
            {"BS12", "srv:C:\\Keld_8\\Bases\\ARQ2026\\"},
            {"B2A", "srv:C:\\Keld_8\\Bases\\ARQ2012\\"},
            {"B3A", "srv:C:\\Keld_8\\Bases\\ARQ2011\\"},
            {"B4AX", "srv:C:\\Keld_8\\Bases\\ARQ2010\\"},
            {"TD", "{TMP}/ws/KELD_8\\GRAVEX\\", "{TMP}/ws/KELD_8/GRAVEX"},
            {"TB", "srv:C:\\KELD_8\\GRAVEX\\"},
            {"tb", "srv:C:\\KELD_8\\GRAVEX\\"},
            {"BK", "C:\\Keld_8\\Bases\\ARQ2014\\"},
            {"BKF", "D:\\IMAGENS\\FOTOS\\KELDFOTOS.FDB"},
            {"BKA", "C:\\Keld_8\\Bases\\ARQ2013\\"},
            {"BKT", "C:\\Keld_8\\Bases\\ARQ2014\\TEMP\\"},
            {"BKAD", "{TMP}/ws/Keld_8/Bases/ARQ2014\\BCK\\", "{TMP}/ws/Keld_8/Bases/ARQ2014/BCK"},
            {"BKAB", "C:\\Keld_8\\Bases\\ARQ2014\\BCK\\", "{TMP}/ws/Keld_8/Bases/ARQ2014/BCK"},
            {"AP", "{TMP}/ws/Keld_8/Bases/"},
            {"TPD", "{TMP}/ws/Keld_8/Bases/ARQ2014\\TEMP\\", "{TMP}/ws/Keld_8/Bases/ARQ2014/TEMP"},
            {"TPB", "C:\\Keld_8\\Bases\\ARQ2014\\TEMP\\", "{TMP}/ws/Keld_8/Bases/ARQ2014/TEMP"},
            {"DE", "{TMP}/ws/Keld_8/Bases/ARQ2014\\EXPORTA\\",
             "{TMP}/ws/Keld_8/Bases/ARQ2014/EXPORTA"},
            {"DI", "{TMP}/ws/Keld_8/Bases/ARQ2014\\IMPORTA\\",
             "{TMP}/ws/Keld_8/Bases/ARQ2014/IMPORTA"},
            {"RTM", "{TMP}/ws/Keld_8/Bases/RTM\\", "{TMP}/ws/Keld_8/Bases/RTM"},
            {"EXE", "{TMP}/ws/KELD_8\\"},
            {"XYZ", ""},
            {"", ""},
        });
}

TEST_F(PathTableTest, ServerModeLinuxServerAndExplicitTableDefinitionKeys)
{
    // With SO_Servidor=LINUX, server-side paths use '/', while D, a workstation path, keeps '\'.
    // BF, with no ServidorFOTOS, starts with a bare ':'.
    expectPaths("Servidor=srv\n"
                "SO_Servidor=LINUX\n"
                "Caminho_Base_Dados=/dados/KELD_8/\n"
                "Caminho_Base_Fotos=/fotos/keldfotos.fdb\n"
                "Diretorio_Servidor=\\\\srv\\dados\\\n"
                "Ano=2014\n",
                {
                    {"B", "srv:/dados/KELD_8/ARQ2014/"},
                    {"D", "\\\\srv\\dados\\ARQ2014\\"}, // a workstation path
                    {"BKT", "/dados/KELD_8/ARQ2014/TEMP/"},
                    {"BF", ":/fotos/keldfotos.fdb"},
                    {"TB", "srv:/dados/KELD_8/GRAVEX/"},
                });
    // Lower-case "linux" does not count, so '\' is used. With no Ano the folder is plain ARQ. The
    // GRAVEX server and path keys replace the defaults for TB.
    expectPaths("Servidor=srv\n"
                "SO_Servidor=linux\n" // letter case counts
                "ServidorGRAVEX=gsrv\n"
                "Caminho_Base_Dados=C:\\KELD_8\\\n"
                "Caminho_Base_Dados_GRAVEX=E:\\Tabelas\\\n",
                {
                    {"B", "srv:C:\\KELD_8\\ARQ\\"},
                    {"TB", "gsrv:E:\\Tabelas\\GRAVEX\\"},
                });
}

TEST_F(PathTableTest, LocalMode)
{
    // Without Servidor, Diretorio_Servidor and SO_Servidor are ignored: B and D resolve to the
    // same local path with '/', and a lower-case code is accepted.
    expectPaths("Caminho_Base_Dados={TMP}/Keld_8/\n"
                "Diretorio_Servidor=\\\\ignorado\\\n"
                "SO_Servidor=LINUX\n"
                "Ano=2014\n",
                {
                    {"B", "{TMP}/Keld_8/ARQ2014/"},
                    {"d", "{TMP}/Keld_8/ARQ2014/"},
                    {"BK", "{TMP}/Keld_8/ARQ2014/"},
                    {"BA", "{TMP}/Keld_8/ARQ2013/"},
                    {"DA3", "{TMP}/Keld_8/ARQ2011/"},
                    {"B2A", "{TMP}/Keld_8/ARQ2012/"},
                    {"B3A", "{TMP}/Keld_8/ARQ2011/"},
                    {"B4A", "{TMP}/Keld_8/ARQ2010/"},
                    {"AP", "{TMP}/Keld_8/"},
                    {"BKAD", "{TMP}/Keld_8/ARQ2014/BCK/", "{TMP}/Keld_8/ARQ2014/BCK"},
                    {"BKAB", "{TMP}/Keld_8/ARQ2014/BCK/"},
                    {"TPB", "{TMP}/Keld_8/ARQ2014/TEMP/", "{TMP}/Keld_8/ARQ2014/TEMP"},
                    {"TPD", "{TMP}/Keld_8/ARQ2014/TEMP/"},
                    {"DE", "{TMP}/Keld_8/ARQ2014/EXPORTA/", "{TMP}/Keld_8/ARQ2014/EXPORTA"},
                    {"DI", "{TMP}/Keld_8/ARQ2014/IMPORTA/", "{TMP}/Keld_8/ARQ2014/IMPORTA"},
                    {"RTM", "{TMP}/Keld_8/RTM/", "{TMP}/Keld_8/RTM"},
                    {"EXE", "{TMP}/KELD_8/"},
                    // Everything else is the table-definition folder.
                    {"TB", "{TMP}/KELD_8/GRAVEX/"},
                    {"TD", "{TMP}/KELD_8/GRAVEX/"},
                    {"DS", "{TMP}/KELD_8/GRAVEX/"},
                    {"BKF", "{TMP}/KELD_8/GRAVEX/"},
                    {"XYZ", "{TMP}/KELD_8/GRAVEX/"},
                });
}

TEST_F(PathTableTest, WithoutSettingsFileEveryKeyTakesItsDefault)
{
    // Only the program folder exists here, with no KELD.INI in it, so every key falls back to
    // empty and codes give bare relative defaults.
    for (const PathCase& c : std::vector<PathCase>{
             {"B", "ARQ\\"}, {"D", "ARQ\\"}, {"AP", ""}, {"TB", "\\GRAVEX\\"}, {"EXE", "\\"}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(CAMINHO_SISTEMA(c.code), c.expected);
    }
}

TEST_F(PathTableTest, YearOrCodeTailThatIsNoNumberRaisesTheConversionError)
{
    writeKeld("Servidor=srv\nAno=2014\n");
    // A trailing part that is not a number (X, 1A, -) raises ConversionError even when Ano is
    // valid.
    for (const char* code : {"DAX", "BS1A", "DA-"})
        EXPECT_THROW(CAMINHO_SISTEMA(code), failures::ConversionError) << code;
    writeKeld("Servidor=srv\nAno=catorze\n");
    // A non-numeric Ano is still joined into plain paths, but codes that shift the year must
    // convert it and raise.
    EXPECT_EQ(CAMINHO_SISTEMA("B"), "srv:ARQcatorze\\");
    for (const char* code : {"DA", "B2A", "BKA"})
        EXPECT_THROW(CAMINHO_SISTEMA(code), failures::ConversionError) << code;
}

TEST_F(PathTableTest, FolderThatCannotBeCreatedRaisesTheError)
{
    writeFile(tmp.path() + "/arquivo", "x");
    writeKeld(withTmp("Servidor=srv\nDiretorio_Servidor={TMP}/arquivo/\nAno=2014\n"));
    // Diretorio_Servidor points under a regular file, so neither the export folder nor the backup
    // folder can be made.
    expectCreationError("DE", "{TMP}/arquivo/ARQ2014\\EXPORTA\\");
    expectCreationError("BKAB", "{TMP}/arquivo/ARQ2014\\BCK\\");

    // One level only: the year folder is not made on the way.
    writeKeld(withTmp("Servidor=srv\nDiretorio_Servidor={TMP}/\nAno=2014\n"));
    expectCreationError("TPD", "{TMP}/ARQ2014\\TEMP\\");
    // The failed call leaves no ARQ2014 folder behind.
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/ARQ2014"));
}

} // namespace
