#pragma once

#include <QString>

namespace tavilo::platform {

// Configured directories end with the platform's separator, so that a file
// name can be appended to them directly.
QString withTrailingSeparator(const QString &directory);

// The directory part of a path, ending with the separator.
QString directoryOf(const QString &filePath);

// File names that the system compares without regard to case: the existing
// entry of `directory` whose name matches `name` in any case (the exact
// spelling first), or `directory` + `name` when none exists.
QString findFileIgnoringCase(const QString &directory, const QString &name);

// Outside tools, batch files and shared libraries as the platform names them:
// "ADbasic" is "ADbasic.exe" on Windows, "Compile" becomes "Compile.bat" or
// "Compile.sh", a library "ST1" becomes "ST1.dll" or "libST1.so".
QString programFileName(const QString &baseName);
QString scriptFileName(const QString &baseName);
QString sharedLibraryFileName(const QString &baseName);
QString sharedLibrarySuffix();

// The current user's home directory, ending with the separator.
QString homeDirectory();

} // namespace tavilo::platform
