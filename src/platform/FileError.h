#pragma once

#include "platform/Error.h"

namespace tavilo::platform {

// A file that cannot be read, written or replaced.
class FileError : public Error
{
public:
    using Error::Error;
};

} // namespace tavilo::platform
