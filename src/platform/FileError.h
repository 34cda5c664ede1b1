#pragma once

#include "platform/Error.h"

namespace tavilo::platform {

// A file that cannot be read, written or replaced.
class FileError : public Error
{
public:
    using Error::Error;
};

// A write the system refused (a full disk, a quota, a size limit), raised by
// whatever produces the content of a safe write. The safe-write helper turns
// it into a FileError that names the file and says why in French.
class DeviceWriteFailure : public FileError
{
public:
    DeviceWriteFailure(int systemCode, const QString &deviceMessage)
        : FileError(deviceMessage)
        , m_code(systemCode)
    {
    }

    int code() const noexcept { return m_code; }

private:
    int m_code;
};

// Why a file operation failed, in French, from the system's error code
// (errno); `fallback` (the text the file layer gave, often in English) is
// used for a code without a text of its own.
QString systemErrorText(int code, const QString &fallback = {});

} // namespace tavilo::platform
