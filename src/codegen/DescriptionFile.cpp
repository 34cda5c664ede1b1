#include "codegen/DescriptionFile.h"

#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <QFileInfo>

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

std::shared_ptr<const FunctionDescription> DescriptionCache::get(const QString &directory,
                                                                 const QString &fileName)
{
    const QString key = directory + QLatin1Char('\n') + fileName;
    auto it = m_entries.find(key);
    if (it != m_entries.end()) {
        if (!it->exists)
            return it->description;
        const QFileInfo info(it->path);
        if (info.isFile() && info.lastModified() == it->modified && info.size() == it->size)
            return it->description;
    }

    // The lookup without regard to case lists the directory: done once per
    // file name and run, like the read itself.
    Entry entry;
    entry.path = platform::findFileIgnoringCase(directory, fileName);
    const QFileInfo info(entry.path);
    entry.exists = info.isFile();
    ++m_readCount;
    if (entry.exists) {
        entry.modified = info.lastModified();
        entry.size = info.size();
        entry.description = std::make_shared<const FunctionDescription>(
            parseFunctionDescription(platform::IniFile(entry.path)));
    } else {
        entry.description = std::make_shared<const FunctionDescription>();
    }
    const auto description = entry.description;
    m_entries.insert(key, std::move(entry));
    return description;
}

} // namespace tavilo::codegen
