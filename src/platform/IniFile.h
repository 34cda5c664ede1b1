#pragma once

#include "platform/TextEncoding.h"

#include <QHash>
#include <QString>
#include <QStringList>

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
// cached across files.
class IniFile
{
public:
    IniFile() = default;
    // Reads the file when it exists; a missing file is an empty profile.
    explicit IniFile(const QString &path);

    static IniFile fromText(const QString &text);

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
    struct Section
    {
        QString name;   // empty for the lines before the first section
        QString header; // the "[name]" line as read
        std::vector<Line> lines;
        QHash<QString, int> keyIndex; // folded key -> first line holding it
        bool removed = false;
    };

    void parse(const QString &text);
    void reindex();
    Section *section(QStringView name);
    const Section *section(QStringView name) const;
    Section &sectionForWrite(QStringView name);

    QString m_path;
    bool m_existed = false;
    TextEncoding m_encoding = TextEncoding::Utf8;
    QString m_lineEnd;
    std::vector<Section> m_sections;
    QHash<QString, int> m_sectionIndex; // folded name -> first section
};

} // namespace tavilo::platform
