#include "codegen/DescriptionFile.h"

#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace tavilo::codegen {

using document::CodeSection;

namespace {

struct SectionSource
{
    CodeSection section;
    const char16_t *iniSection;
    const char16_t *keyPrefix;
};

// The CONFIG switches in the order the sections are filled; FCTSSP is
// switched on by either FCT or SSP.
constexpr SectionSource Sources[] = {
    {CodeSection::INCLUDE, u"INCLUDE", u"INC"}, {CodeSection::IMPORT, u"IMPORT", u"IMP"},
    {CodeSection::VAR, u"VAR", u"VAR"},         {CodeSection::LOWINIT, u"LOWINIT", u"LI"},
    {CodeSection::CODE, u"CODE", u"C"},         {CodeSection::FCTSSP, u"FCTSSP", u"F"},
    {CodeSection::LIBRARY, u"LIBRARY", u"L"},   {CodeSection::FINISH, u"FINISH", u"F"},
};

bool switchedOn(const platform::IniFile &ini, CodeSection section)
{
    const auto on = [&](const char16_t *key) { return ini.boolValue(u"CONFIG", key, false); };
    switch (section) {
    case CodeSection::INCLUDE:
        return on(u"INCLUDE");
    case CodeSection::IMPORT:
        return on(u"IMPORT");
    case CodeSection::VAR:
        return on(u"VAR");
    case CodeSection::LOWINIT:
        return on(u"LOWINIT");
    case CodeSection::CODE:
        return on(u"CODE");
    case CodeSection::FCTSSP:
        return on(u"FCT") || on(u"SSP");
    case CodeSection::LIBRARY:
        return on(u"LIBRARY");
    case CodeSection::FINISH:
        return on(u"FINISH");
    }
    return false;
}

} // namespace

FunctionDescription parseFunctionDescription(const platform::IniFile &ini)
{
    FunctionDescription description;
    description.hasConfig = ini.hasSection(u"CONFIG");
    if (!description.hasConfig)
        return description;
    for (const SectionSource &source : Sources) {
        if (!switchedOn(ini, source.section))
            continue;
        QStringList &lines = description.sections[size_t(source.section)];
        const QString prefix = QString::fromUtf16(source.keyPrefix);
        for (int k = 1;; ++k) {
            const QString value = ini.value(source.iniSection, prefix + QString::number(k));
            if (value.isEmpty())
                break;
            lines << value;
        }
    }
    return description;
}

FunctionDescription readFunctionDescription(const QString &directory, const QString &fileName)
{
    const QString path = platform::findFileIgnoringCase(directory, fileName);
    if (!QFileInfo(path).isFile())
        return {};
    return parseFunctionDescription(platform::IniFile(path));
}

namespace {

// When the file last changed, read without the time-zone work a QDateTime
// would do on every lookup; nothing when it cannot be read.
std::optional<std::filesystem::file_time_type> modificationTime(const std::filesystem::path &path)
{
    std::error_code error;
    const auto modified = std::filesystem::last_write_time(path, error);
    if (error)
        return std::nullopt;
    return modified;
}

} // namespace

std::shared_ptr<const FunctionDescription> DescriptionCache::get(const QString &directory,
                                                                 const QString &fileName)
{
    const QString key = directory + QLatin1Char('\n') + fileName;
    auto it = m_entries.find(key);
    const auto now = std::chrono::steady_clock::now();
    if (it != m_entries.end()) {
        if (!it->exists)
            return it->description;
        // Asking the file system at every function costs more than the
        // expansion itself: an entry is checked again only once a moment has
        // passed since its last check.
        if (now - it->checked < RecheckInterval)
            return it->description;
        if (modificationTime(it->path) == it->modified) {
            it->checked = now;
            return it->description;
        }
    }

    // The lookup without regard to case lists the directory: done once per
    // file name and run, like the read itself.
    const QString path = platform::findFileIgnoringCase(directory, fileName);
    Entry entry;
    entry.path = std::filesystem::path(QFile::encodeName(path).toStdString());
    const auto modified = modificationTime(entry.path);
    entry.exists = modified && QFileInfo(path).isFile();
    if (entry.exists)
        entry.modified = *modified;
    entry.checked = now;
    entry.description = std::make_shared<const FunctionDescription>(
        entry.exists ? parseFunctionDescription(platform::IniFile(path)) : FunctionDescription());
    const auto description = entry.description;
    m_entries.insert(key, std::move(entry));
    return description;
}

} // namespace tavilo::codegen
