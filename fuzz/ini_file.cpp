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

    // What is written reads back the same: every section, key and value
    // (blanks around them and line ends aside, which reading trims).
    const platform::IniFile again = platform::IniFile::fromBytes(ini.toText().toUtf8());
    fuzz::require(again.sectionNames() == ini.sectionNames(), "the sections written do not read back the same");
    for (const QString &section : ini.sectionNames()) {
        fuzz::require(again.keys(section) == ini.keys(section), "the keys written do not read back the same",
                      section);
        for (const QString &key : ini.keys(section)) {
            fuzz::require(again.value(section, key) == ini.value(section, key),
                          "a value written does not read back the same", section + u'/' + key);
        }
    }
    return 0;
}
