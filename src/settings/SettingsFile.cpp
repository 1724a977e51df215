/*
 * Locates and reads KELD.INI. LOCALIZA_INI chooses the folder: the program folder, unless the
 * program folder's copy sets TERMINAL_SERVICES to S. In that case it uses a per-user folder under
 * APPDATA, seeded by copying the program folder's file when the user has none. Any failure along
 * the way falls back to the program folder. KeldSettings::read opens the located file, fills each
 * field through a table of member pointers and then fills empty keys from related ones.
 * configuredYear, settingsFileFound and the missing-file message always look at the program
 * folder.
 */
#include "settings/SettingsFile.h"

#include "settings/IniFile.h"
#include "settings/Paths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <utility>

namespace settings {

namespace {

const QString kSettingsFile = QStringLiteral("KELD.INI");
const QString kSection = QStringLiteral("KELD");
const QString kKeld8 = QStringLiteral("KELD_8");

std::function<void()>& handlerInstaller()
{
    // Empty until setExceptionHandlerInstaller is called; LOCALIZA_INI tests it before calling.
    static std::function<void()> installer;
    return installer;
}

// The per-user folder under APPDATA; empty when APPDATA is blank.
QString perUserFolder()
{
    const QString appData = qEnvironmentVariable("APPDATA");
    if (appData.trimmed().isEmpty())
        return {};
    // Uses whichever separator APPDATA itself uses.
    const QString s =
        appData.contains(QLatin1Char('/')) ? QStringLiteral("/") : QStringLiteral("\\");
    QString folder = appData + s + QStringLiteral("Tavernel") + s;
    // For one specific USERDOMAIN value, an extra level named after the installation is added to
    // the per-user folder.
    if (qEnvironmentVariable("USERDOMAIN").trimmed().toUpper() == QLatin1String("RODUZAVERI")) {
        // The folder above the program's own names the installation. A POSIX program folder
        // is split at "/" as well.
        const QStringList parts = programFolder()
                                      .replace(QLatin1Char(' '), QLatin1Char('_'))
                                      .trimmed()
                                      .split(QRegularExpression(QStringLiteral("[\\\\/]")));
        // Program folder "C:/Apps/Inst 1/Bin/" becomes "C:/Apps/Inst_1/Bin/". The split gives
        // "C:", "Apps", "Inst_1", "Bin" and an empty last part from the trailing "/", so size - 3
        // picks "Inst_1", the parent of the program's folder.
        if (parts.size() > 2) {
            const QString installation = parts.at(parts.size() - 3).trimmed();
            if (!installation.isEmpty())
                folder += installation + s;
        }
    }
    // Always ends with the separator, as LOCALIZA_INI's callers expect of a folder.
    return folder + kKeld8 + s;
}

bool fileExists(const QString& folder, const QString& fileName)
{
    return QFile::exists(findFileIgnoringCase(folder, fileName));
}

} // namespace

void setExceptionHandlerInstaller(std::function<void()> installer)
{
    handlerInstaller() = std::move(installer);
}

QString LOCALIZA_INI(const QString& fileName)
{
    // The name is compared trimmed and in lower case, so any casing of the server tool's name
    // skips the handler.
    if (handlerInstaller() &&
        executableBaseName().trimmed().toLower() != QLatin1String("talmo_servidor"))
        handlerInstaller()();

    const QString program = programFolder();
    const QString perUser = perUserFolder();

    // The switch is read from the program folder's file, never from a per-user copy; a missing key
    // reads as "N".
    const QString terminalServices =
        IniFile::inFolder(program, kSettingsFile)
            .value(kSection, QStringLiteral("TERMINAL_SERVICES"), QStringLiteral("N"));
    if (terminalServices.trimmed() != QLatin1String("S"))
        return program;
    // Without an application-data folder there is no per-user copy to keep; the program
    // folder's file serves everyone.
    if (perUser.isEmpty())
        return program;

    // A per-user copy that already exists is kept as it is; only a missing one is created and
    // filled.
    if (!fileExists(perUser, fileName)) {
        // When the folder cannot be made, the program folder's file is used instead.
        if (!QDir().mkpath(localPath(perUser)))
            return program;
        // QFile::copy never overwrites an existing file.
        if (!QFile::copy(findFileIgnoringCase(program, fileName), localPath(perUser) + fileName))
            return program;
    }
    // Checked again after the copy, so the per-user folder is returned only when the file really
    // is there.
    return fileExists(perUser, fileName) ? perUser : program;
}

QString configuredYear()
{
    // Reads the program folder's file directly, bypassing LOCALIZA_INI, so no per-user copy is
    // made.
    return IniFile::inFolder(programFolder(), kSettingsFile).value(kSection, QStringLiteral("Ano"));
}

bool settingsFileFound()
{
    // The name is matched without regard to case through findFileIgnoringCase.
    return fileExists(programFolder(), kSettingsFile);
}

QString settingsFileMissingMessage()
{
    return QStringLiteral("Arquivo %1 não encontrado na pasta do programa (%2).")
        .arg(kSettingsFile, programFolder());
}

KeldSettings KeldSettings::read()
{
    struct Key {
        const char* name;
        const char* defaultValue;
        QString KeldSettings::*field;
    };
    // Each key's name, its default when missing, and the field it fills. Only SO_Servidor has a
    // non-empty default.
    static const Key keys[] = {
        {"Ano", "", &KeldSettings::ano},
        {"Servidor", "", &KeldSettings::servidor},
        {"ServidorFOTOS", "", &KeldSettings::servidorFotos},
        {"ServidorGRAVEX", "", &KeldSettings::servidorGravex},
        {"SO_Servidor", "WINDOWS", &KeldSettings::soServidor},
        {"Caminho_Base_Dados", "", &KeldSettings::caminhoBaseDados},
        {"Caminho_Base_Fotos", "", &KeldSettings::caminhoBaseFotos},
        {"Diretorio_Servidor", "", &KeldSettings::diretorioServidor},
        {"Caminho_Base_Dados_GRAVEX", "", &KeldSettings::caminhoBaseDadosGravex},
        {"Diretorio_Servidor_GRAVEX", "", &KeldSettings::diretorioServidorGravex},
        {"Diretorio_Servidor_FOTOS", "", &KeldSettings::diretorioServidorFotos},
        {"DLL", "", &KeldSettings::dll},
    };

    // The file is located once and read once; every key below comes from this one copy.
    const IniFile ini = IniFile::inFolder(LOCALIZA_INI(kSettingsFile), kSettingsFile);
    KeldSettings s;
    for (const Key& key : keys)
        s.*key.field =
            ini.value(kSection, QLatin1String(key.name), QLatin1String(key.defaultValue));

    // Keys that, left empty, borrow another key's value.
    if (s.servidorGravex.isEmpty())
        s.servidorGravex = s.servidor;
    // Defaults to the KELD_8 root of the data path: "D:\KELD_8\DADOS\" gives "D:\KELD_8".
    if (s.caminhoBaseDadosGravex.isEmpty())
        s.caminhoBaseDadosGravex = rootCut(s.caminhoBaseDados);
    // Blank directories borrow Diretorio_Servidor. The assignments run in table order, so each
    // fallback sees values already read.
    if (s.diretorioServidorGravex.trimmed().isEmpty())
        s.diretorioServidorGravex = s.diretorioServidor;
    if (s.diretorioServidorFotos.trimmed().isEmpty())
        s.diretorioServidorFotos = s.diretorioServidor;
    // With DLL missing or empty, the usual Firebird client library name is used.
    if (s.dll.isEmpty())
        s.dll = QStringLiteral("fbclient.dll");
    return s;
}

QString rootCut(const QString& path)
{
    // Found without regard to case but written as "KELD_8": "c:\keld_8\dados" becomes "c:\KELD_8".
    const qsizetype at = path.indexOf(kKeld8, 0, Qt::CaseInsensitive);
    return at < 0 ? path : path.left(at) + kKeld8;
}

} // namespace settings
