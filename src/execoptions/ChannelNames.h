#pragma once

#include <QSet>
#include <QString>

namespace tavilo::execoptions {

// Channel names as the recording lists, the curves and the pruning after a
// transfer expansion compare them: without regard to case.
inline bool sameChannel(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

class ChannelSet
{
public:
    void insert(const QString &name) { m_names.insert(name.toCaseFolded()); }
    bool contains(const QString &name) const { return m_names.contains(name.toCaseFolded()); }

private:
    QSet<QString> m_names;
};

} // namespace tavilo::execoptions
