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

// Outside tools as the platform names them: "ADbasic" is "ADbasic.exe" on
// Windows and "ADbasic" elsewhere.
QString programFileName(const QString &baseName);

// The current user's home directory, ending with the separator.
QString homeDirectory();

} // namespace tavilo::platform
