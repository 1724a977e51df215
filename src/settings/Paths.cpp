/*
 * Holds process-wide overrides for the program folder and the executable name, falling back to the
 * running executable when they are empty. It also maps Windows-style paths for the local file
 * system and finds files by name without regard to case.
 */
#include "settings/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace settings {

namespace {

QString& programFolderOverride()
{
    // Function-local static, so the override exists before first use whatever the order in which
    // files are initialised.
    static QString folder;
    return folder;
}

QString& executableNameOverride()
{
    static QString name;
    return name;
}

} // namespace

QString programFolder()
{
    const QString& folder = programFolderOverride();
    if (folder.isEmpty())
        return QCoreApplication::applicationDirPath() + QLatin1Char('/');
    // A trailing "/" is added only when it is missing: "/opt/app" gives "/opt/app/".
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

void setProgramFolder(const QString& folder)
{
    programFolderOverride() = folder;
}

QString executableBaseName()
{
    const QString& name = executableNameOverride();
    if (!name.isEmpty())
        return name;
    // Only the last extension goes, as with "QUINTARELO.EXE".
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void setExecutableBaseName(const QString& name)
{
    executableNameOverride() = name;
}

QString localPath(const QString& path)
{
#ifdef Q_OS_WIN
    return path;
#else
    QString mapped = path;
    // replace changes mapped in place and returns it, so "C:\A\B" comes back as "C:/A/B".
    return mapped.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
}

QString findFileIgnoringCase(const QString& folder, const QString& fileName)
{
    const QDir dir(localPath(folder));
    // The exact name is tried first, so the folder is listed only when that fails.
    if (dir.exists(fileName))
        return dir.filePath(fileName);
    // Hidden and system files are included, so a settings file carrying those marks is still
    // found.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        if (name.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    // With no match the plain joined path is returned, so callers can still create it or report
    // it.
    return dir.filePath(fileName);
}

} // namespace settings
