#pragma once

// The sixteen code sections of a function as one text, compared with the
// golden files under tests/data/codegen/golden.

#include "document/XMLClasses.h"
#include "platform/TextFile.h"

#include <QStringList>

namespace tavilo::testsupport {

inline QString dataDirectory()
{
    return QStringLiteral(TAVILO_TEST_DATA_DIR "/codegen/");
}

// "[ADBASIC VAR]" and the like, then the section's lines; empty sections
// are left out.
inline QStringList codeDump(const document::TXMLFONCTIONType &function)
{
    QStringList dump;
    const auto add = [&](const char *variantName, const document::TXMLCodeVariantType &variant) {
        for (int s = 0; s < document::CodeSectionCount; ++s) {
            const auto section = document::CodeSection(s);
            const QStringList lines = variant.lines(section);
            if (lines.isEmpty())
                continue;
            dump << QStringLiteral("[%1 %2]").arg(QLatin1String(variantName),
                                                  QLatin1String(document::codeSectionName(section)));
            dump << lines;
        }
    };
    add("ADBASIC", function.ADBASIC());
    add("PASCAL", function.PASCAL());
    return dump;
}

inline QStringList golden(const QString &name)
{
    // One line per line of the file; the last line end starts no line.
    return platform::readTextFileLines(dataDirectory() + QStringLiteral("golden/") + name);
}

} // namespace tavilo::testsupport
