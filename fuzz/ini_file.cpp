// An INI file from the disk (the configuration, an organisation export, a
// function description file): read, walked, edited key by key and written
// back; what is written reads back the same.

#include "FuzzCheck.h"

#include "platform/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tavilo;
    platform::IniFile ini = platform::IniFile::fromBytes(fuzz::bytesOf(data, size));
    const QStringList sections = ini.sectionNames();
    int edits = 0;
    for (const QString &section : sections.mid(0, 8)) {
        for (const QString &key : ini.keys(section).mid(0, 8)) {
            (void)ini.intValue(section, key, 0);
            const QString value = QStringLiteral("v%1").arg(++edits);
            ini.setValue(section, key, value);
            fuzz::require(ini.value(section, key) == value, "a value written does not read back");
            if (edits % 3 == 0)
                ini.removeKey(section, key);
        }
        ini.setValue(section, QStringLiteral("Nouvelle%1").arg(edits), QStringLiteral("n"));
        if (edits % 5 == 4)
            ini.removeSection(section);
    }
    ini.setValue(u"Ajout", u"Cle", QStringLiteral("valeur"));
    fuzz::require(ini.value(u"Ajout", u"Cle") == QStringLiteral("valeur"), "a new key does not read back");

    const QStringList lines = ini.lines();
    // A lone blank line reads back as no line at all, as in any profile file.
    if (lines.size() != 1 || !lines[0].isEmpty()) {
        const platform::IniFile again = platform::IniFile::fromText(lines.join(u'\n'));
        fuzz::require(again.lines() == lines, "the lines written do not read back the same");
    }
    return 0;
}
