#pragma once

#include <QString>

namespace settings {

// Folder of the running executable, with a trailing "/". Tests and the batch command point it
// elsewhere with setProgramFolder; an empty text goes back to the executable's folder.
QString programFolder();
void setProgramFolder(const QString& folder);

// The executable's file name without its extension; tests may pretend another name.
QString executableBaseName();
void setExecutableBaseName(const QString& name);

// A path as the file system takes it. The settings hold Windows paths; on a POSIX workstation
// every "\" becomes "/" when a folder is tested, created or read.
QString localPath(const QString& path);

// The file in the folder whose name equals fileName without regard to case (an exact match
// wins); the plain joined path when there is none.
QString findFileIgnoringCase(const QString& folder, const QString& fileName);

} // namespace settings
