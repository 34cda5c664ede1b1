#pragma once

#include "platform/Error.h"

namespace tavilo::document {

// An error of the document layer: a node that is read but absent, a value
// that does not convert, a file that does not load or save. message() is the
// text shown to the user; path() says where in the document it happened
// ("ROOT/ST[2]/BLOC[1]"), empty when the error concerns the whole file.
class DocumentError : public Error
{
public:
    explicit DocumentError(const QString &message, const QString &path = {})
        : Error(message)
        , m_path(path)
    {
    }

    const QString &path() const noexcept { return m_path; }

    // The message followed by its place, for reports that list many errors.
    QString located() const
    {
        return m_path.isEmpty() ? message() : m_path + QStringLiteral(" : ") + message();
    }

private:
    QString m_path;
};

} // namespace tavilo::document
