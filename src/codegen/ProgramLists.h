#pragma once

#include <QHash>
#include <QSet>
#include <QStringList>

namespace tavilo::codegen {

// The declaration part of an ADbasic program: "#DEFINE" and "DIM" lines
// (and their comments), searched without regard to case, since ADbasic
// names are not case-sensitive.
class DeclarationList
{
public:
    void append(const QString &line);
    // A line equal to `line` whatever the case.
    bool contains(const QString &line) const;
    // The index of the first DIM line declaring `name` (any case), or -1.
    int lineDeclaring(const QString &name) const;
    void replace(int index, const QString &line);

    const QStringList &lines() const { return m_lines; }

    // The names a "DIM a, b[3] AS T" line declares, as written.
    static QStringList declaredNames(const QString &line);

private:
    void index(int at);

    QStringList m_lines;
    QSet<QString> m_folded;
    QHash<QString, int> m_names; // folded name -> first DIM line
};

// The nine lists of lines an ADbasic program is assembled from, in the order
// they are concatenated.
struct ProgramLists
{
    // System include lines: duplicates (any case) are dropped as they come,
    // the list is sorted without regard to case when the program is put
    // together.
    void addInclude(const QString &line);
    const QStringList &includes() const { return m_include; }

    QStringList import;
    DeclarationList declaration;
    QStringList subroutine;
    QStringList library;
    QStringList lowinit;
    QStringList event;
    QStringList output;
    QStringList finish;

    // The nine lists one after the other.
    QStringList concatenated() const;

private:
    QStringList m_include;
    QSet<QString> m_includeFolded;
};

} // namespace tavilo::codegen
