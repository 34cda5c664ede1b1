#pragma once

#include "platform/TextEncoding.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <deque>
#include <list>
#include <optional>
#include <vector>

namespace tavilo::platform {

// An INI file with classic profile-file semantics: section and key names are
// compared without regard to case, the first match wins, values are trimmed
// (and lose one pair of surrounding quotes), "%" and "," are ordinary
// characters. Writing a key changes only its own line (or appends one), so
// other sections, keys, comments and blank lines are kept as they were.
//
// The file is read once at construction and written by save(); nothing is
// cached across files. Reading, writing and removing a key take the same
// time however many keys the file holds (an organisation export writes one
// key per trial).
class IniFile
{
public:
    IniFile();
    // Reads the file when it exists; a missing file is an empty profile.
    // Throws FileError when the file exists but cannot be read.
    explicit IniFile(const QString &path);
    IniFile(const IniFile &other);
    IniFile &operator=(const IniFile &other);
    IniFile(IniFile &&) noexcept = default;
    IniFile &operator=(IniFile &&) noexcept = default;
    ~IniFile();

    static IniFile fromText(const QString &text);
    // The content of a file as read from the disk (UTF-8 or ANSI, either
    // line end), as the constructor reads it.
    static IniFile fromBytes(const QByteArray &bytes);

    const QString &path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }
    bool existed() const { return m_existed; }

    std::optional<QString> find(QStringView section, QStringView key) const;
    QString value(QStringView section, QStringView key, const QString &defaultValue = {}) const;
    // A value that is not an integer gives the default.
    int intValue(QStringView section, QStringView key, int defaultValue) const;
    // Integers, non-zero meaning true; anything else gives the default.
    bool boolValue(QStringView section, QStringView key, bool defaultValue) const;

    bool hasSection(QStringView section) const;
    bool hasKey(QStringView section, QStringView key) const;
    QStringList sectionNames() const;
    QStringList keys(QStringView section) const;

    void setValue(QStringView section, QStringView key, const QString &value);
    void setInt(QStringView section, QStringView key, int value);
    void setBool(QStringView section, QStringView key, bool value);
    void removeKey(QStringView section, QStringView key);
    void removeSection(QStringView section);

    QStringList lines() const;
    QString toText() const;
    // Writes the file safely (temporary file, then replace); throws FileError.
    void save() const;

private:
    struct Line
    {
        QString raw;
        QString key; // empty for comments and other lines
        QString value;
    };
    using Lines = std::list<Line>;
    struct Section
    {
        QString name;   // empty for the lines before the first section
        QString header; // the "[name]" line as read
        Lines lines;
        // folded key -> the lines holding it, in file order; the first wins
        QHash<QString, std::vector<Lines::iterator>> keyIndex;
        // The last line that is not blank: new keys go after it, so that
        // blank lines closing a section stay last.
        std::optional<Lines::iterator> lastContent;
        bool removed = false;
    };

    void parse(const QString &text);
    void reindex();
    static void indexSection(Section &section);
    static bool isBlank(const Line &line);
    Section *section(QStringView name);
    const Section *section(QStringView name) const;
    Section &sectionForWrite(QStringView name);

    QString m_path;
    bool m_existed = false;
    TextEncoding m_encoding = TextEncoding::Utf8;
    QString m_lineEnd;
    std::deque<Section> m_sections; // never moved once added: the indices point into them
    // folded name -> the sections of that name still present, in file order
    QHash<QString, std::vector<int>> m_sectionIndex;
};

} // namespace tavilo::platform
