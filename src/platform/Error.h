#pragma once

#include <QString>

#include <stdexcept>

namespace tavilo {

// Base of every error the model raises. Lower layers (document access, number
// conversion, file access) throw; the operation in progress stops and the
// message reaches the user through the program's standard error box.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

} // namespace tavilo
