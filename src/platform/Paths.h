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

// The file name ending of shared libraries on this platform: ".dll" on
// Windows, ".dylib" on macOS, ".so" elsewhere.
QString sharedLibrarySuffix();

// Whether a name typed by the user can become one file or folder name inside
// a directory of ours without pointing anywhere else: not empty, not made of
// dots and blanks only ("." and ".." among them), and without "/", "\", ":"
// (both separators on every platform: documents move between workstations)
// or a control character.
bool isSafeFileNamePart(const QString &name);

// Renames a file or folder unless `to` names another existing entry: it is
// never merged into nor replaces what is there (a change of letter case
// alone, which names the same entry on some systems, is allowed). Returns
// false when nothing was renamed.
bool renameWithoutReplacing(const QString &from, const QString &to);

// Removes `path` and, for a folder, everything below it. A symbolic link is
// removed itself, never followed: what it points to belongs to someone else.
// Returns false when something could not be removed.
bool removeFileOrTree(const QString &path);

} // namespace tavilo::platform
