#pragma once

#include "document/XMLClasses.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>

namespace tavilo::platform {
class IniFile;
}

namespace tavilo::codegen {

// What one function description file (".inf" for ADbasic, ".pnf" for
// Pascal) provides: for each section its CONFIG switch turns on, the raw
// values of its keys in key order (prefix + 1, prefix + 2, ...), up to the
// first key that is missing or empty. Placeholders are still in the text.
struct FunctionDescription
{
    bool hasConfig = false;
    std::array<QStringList, document::CodeSectionCount> sections; // indexed by CodeSection

    const QStringList &lines(document::CodeSection section) const
    {
        return sections[size_t(section)];
    }
};

FunctionDescription parseFunctionDescription(const platform::IniFile &ini);

// Reads `fileName` in `directory`, found without regard to letter case. A
// missing file is a description without CONFIG: it provides nothing.
FunctionDescription readFunctionDescription(const QString &directory, const QString &fileName);

// The description files already read during one run of expansions (a
// command that expands a whole document, a channel rename, a benchmark), so
// that each file is read from the disk once per run rather than once per
// function. An entry is read again when the file's modification time
// changed since, which is looked at no more than once per RecheckInterval
// for each file. Keep a cache for one run only and drop it afterwards: the
// function library may be edited between two runs.
class DescriptionCache
{
public:
    static constexpr std::chrono::milliseconds RecheckInterval{100};

    std::shared_ptr<const FunctionDescription> get(const QString &directory, const QString &fileName);

private:
    struct Entry
    {
        std::filesystem::path path;
        bool exists = false;
        std::filesystem::file_time_type modified;
        std::chrono::steady_clock::time_point checked; // when `modified` was last compared
        std::shared_ptr<const FunctionDescription> description;
    };

    QHash<QString, Entry> m_entries; // directory + '\n' + file name
};

} // namespace tavilo::codegen
