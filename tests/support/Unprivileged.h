#pragma once

// The administrator reads and writes any file: a check of what happens with
// a file the user may not read must run with the rights of an ordinary
// user. When the tests run as the administrator (a container, a CI runner),
// these switch to the "nobody" user for a scope, or for a child process.

#include <QProcess>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace tavilo::test {

inline constexpr unsigned NobodyId = 65534;

class UnprivilegedScope
{
public:
    UnprivilegedScope()
    {
#ifdef Q_OS_UNIX
        if (::geteuid() == 0) {
            m_dropped = ::setegid(NobodyId) == 0 && ::seteuid(NobodyId) == 0;
        }
#endif
    }
    ~UnprivilegedScope()
    {
#ifdef Q_OS_UNIX
        if (m_dropped) {
            [[maybe_unused]] const int user = ::seteuid(0);
            [[maybe_unused]] const int group = ::setegid(0);
        }
#endif
    }
    UnprivilegedScope(const UnprivilegedScope &) = delete;
    UnprivilegedScope &operator=(const UnprivilegedScope &) = delete;

private:
    bool m_dropped = false;
};

// The child runs as an ordinary user.
inline void runUnprivileged(QProcess &process)
{
#ifdef Q_OS_UNIX
    if (::geteuid() == 0) {
        process.setChildProcessModifier([] {
            if (::setgid(NobodyId) != 0 || ::setuid(NobodyId) != 0)
                ::_exit(126);
        });
    }
#else
    Q_UNUSED(process);
#endif
}

} // namespace tavilo::test
