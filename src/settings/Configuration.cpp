/*
 * Maps an INI file to a Configuration record and back through one table, kKeys, whose rows pair a
 * section and key name with a member pointer, a save group and an optional range. Loading starts
 * from the defaults, creates an absent file, lays the overrides over the INI held in memory, reads
 * each row, then derives the tool paths and the processor letter. The saves reopen the file at
 * c.filePath, so that path must be set first, and write only their own keys. Recent files stay
 * outside the table, under numbered keys.
 */
#include "settings/Configuration.h"

#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <optional>
#include <variant>

namespace tavilo::settings {

namespace {

using platform::IniFile;
using platform::withTrailingSeparator;

// A row's group decides which save writes it back, so that one save leaves the keys of the other
// groups as the file has them.
enum class Group {
    Option,      // written by the options dialog's "Appliquer"
    Placement,   // written when the main window closes
    ExecuteForm, // read at start, written only when the file is created
};

// The values a number may take; a value outside is refused when read.
struct Range
{
    // Both bounds are allowed values: numberWithin refuses only what is below low or above high.
    int low;
    int high;
};

constexpr Range kProcesses{1, 9};
constexpr Range kAddress{0, 65535};
constexpr Range kVersion{4, 5};
constexpr Range kPosition{-32767, 32767};
constexpr Range kSize{1, 32767};
constexpr Range kPort{1, 65535};

// One row of the table. The type of the member pointer decides how readKey and writeKey convert
// the value, so a new setting of one of these three types needs a field in Configuration and a row
// in kKeys, but no new code.
struct Key
{
    const char *section;
    const char *name;
    std::variant<QString Configuration::*, int Configuration::*, bool Configuration::*> member;
    Group group;
    // Makes readKey end the value with a separator; it has an effect on QString members only.
    bool directory = false;
    // For integers, and for a text that holds a number (the port).
    std::optional<Range> range = std::nullopt;
};

// The initialisers are positional and follow the field order of Key, so a row with a range has to
// spell out the directory flag before it.
const Key kKeys[] = {
    {"Repertoires", "RepRacine", &Configuration::RepRacine, Group::Option, true},
    {"Repertoires", "RepTraitements", &Configuration::RepTraitements, Group::Option, true},
    {"Repertoires", "RepActions", &Configuration::RepActions, Group::Option, true},
    {"Repertoires", "RepFonctions", &Configuration::RepFonctions, Group::Option, true},
    {"Repertoires", "RepFichiersInf", &Configuration::RepFichiersInf, Group::Option, true},
    {"Repertoires", "RepManips", &Configuration::RepManips, Group::Option, true},
    {"Repertoires", "RepADBasic", &Configuration::RepADBasic, Group::Option, true},
    {"ADBasic", "SystemType", &Configuration::SystemType, Group::Option},
    {"ADBasic", "NbProcess", &Configuration::NbProcess, Group::Option, false, kProcesses},
    {"ADBasic", "NumProcess", &Configuration::NumProcess, Group::Option, false, kProcesses},
    {"ADBasic", "LinkAddress", &Configuration::LinkAddress, Group::Option, false, kAddress},
    {"ADBasic", "adBasicVersion", &Configuration::adBasicVersion, Group::Option, false, kVersion},
    {"ADBasic", "Peripherique", &Configuration::Peripherique, Group::Option},
    {"TAVI2", "LevelAppli", &Configuration::LevelAppli, Group::Option},
    {"TAVI2", "LevelRecupGene", &Configuration::LevelRecupGene, Group::Option},
    {"TAVI2", "LevelAfficher", &Configuration::LevelAfficher, Group::Option},
    {"TAVI2", "EnregStats", &Configuration::EnregStats, Group::Option},
    {"TAVI2", "ShowAlphaBlending", &Configuration::ShowAlphaBlending, Group::Option},
    {"TAVI2", "Maximized", &Configuration::Maximized, Group::Placement},
    {"TAVI2", "Top_Position", &Configuration::Top_Position, Group::Placement, false, kPosition},
    {"TAVI2", "Left_Position", &Configuration::Left_Position, Group::Placement, false, kPosition},
    {"TAVI2", "width", &Configuration::width, Group::Placement, false, kSize},
    {"TAVI2", "height", &Configuration::height, Group::Placement, false, kSize},
    {"TAVI2", "executeFormMaximized", &Configuration::executeFormMaximized, Group::ExecuteForm},
    {"TAVI2", "executeFormTop_Position", &Configuration::executeFormTop_Position, Group::ExecuteForm, false,
     kPosition},
    {"TAVI2", "executeFormLeft_Position", &Configuration::executeFormLeft_Position, Group::ExecuteForm, false,
     kPosition},
    {"TAVI2", "executeFormWidth", &Configuration::executeFormWidth, Group::ExecuteForm, false, kSize},
    {"TAVI2", "executeFormHeight", &Configuration::executeFormHeight, Group::ExecuteForm, false, kSize},
    {"TAVI2", "EnReseau", &Configuration::EnReseau, Group::Option},
    {"TAVI2", "Mode", &Configuration::Mode, Group::Option},
    {"TAVI2", "IPServeur", &Configuration::IPServeur, Group::Option},
    {"TAVI2", "Port", &Configuration::Port, Group::Option, false, kPort},
};

constexpr const char *kRecentSection = "TAVI2";

QString latin(const char *text)
{
    return QString::fromLatin1(text);
}

QString refusedValueMessage(const Key &key, const QString &text, const QString &why, const QString &fallback)
{
    // The arg() call with several strings fills all the places in one pass, so a "%1" inside the
    // refused text is not taken for a placeholder, as it could be with chained calls.
    return QStringLiteral("Configuration : la valeur \"%1\" de %2 (section %3) %4 ; la valeur par défaut %5 "
                          "est utilisée.")
        .arg(text, latin(key.name), latin(key.section), why, fallback);
}

// A number read from the file, or nullopt (with the reason in `warnings`)
// when it is not a whole number within the key's range.
std::optional<int> numberWithin(const Key &key, const QString &text, const QString &fallback,
                                QStringList &warnings)
{
    const std::optional<int> value = platform::parseInt(QStringView(text));
    if (!value) {
        warnings << refusedValueMessage(key, text, QStringLiteral("n'est pas un nombre entier"), fallback);
        return std::nullopt;
    }
    // For example, 10 for NbProcess is a whole number but lies above the 9 of kProcesses, so it is
    // refused with both limits named in the message.
    if (key.range && (*value < key.range->low || *value > key.range->high)) {
        warnings << refusedValueMessage(
            key, text, QStringLiteral("est hors des limites %1 à %2").arg(key.range->low).arg(key.range->high),
            fallback);
        return std::nullopt;
    }
    return value;
}

// Fills one member of `c` from the file's text or from the default. std::visit hands the lambda
// the member pointer with its real type, and `if constexpr` compiles just the branch that fits it.
void readKey(const IniFile &ini, const Key &key, Configuration &c, const Configuration &defaults,
             QStringList &warnings)
{
    const QString section = latin(key.section);
    const QString name = latin(key.name);
    const std::optional<QString> text = ini.find(section, name);
    std::visit(
        [&](auto member) {
            using Value = std::remove_cvref_t<decltype(c.*member)>;
            if constexpr (std::is_same_v<Value, QString>) {
                QString value = text.value_or(defaults.*member);
                // For a text with a range the parsed number serves as a check and is then dropped:
                // a Port of "8080" stays the text "8080". An absent key skips the check, since its
                // value is already the default.
                if (text && key.range && !numberWithin(key, value, defaults.*member, warnings))
                    value = defaults.*member;
                c.*member = key.directory ? withTrailingSeparator(value) : value;
            } else if constexpr (std::is_same_v<Value, int>) {
                const auto number =
                    text ? numberWithin(key, *text, QString::number(defaults.*member), warnings) : std::nullopt;
                // An absent key and a refused number both arrive here as nullopt and take the
                // default; only the refused one has added a warning.
                c.*member = number.value_or(defaults.*member);
            } else {
                c.*member = ini.boolValue(section, name, defaults.*member);
            }
        },
        key.member);
}

// The counterpart of readKey, with the same choice by member type. It sets the value in `ini`, and
// the callers finish with one save() after their last key.
void writeKey(IniFile &ini, const Key &key, const Configuration &c)
{
    const QString section = latin(key.section);
    const QString name = latin(key.name);
    std::visit(
        [&](auto member) {
            using Value = std::remove_cvref_t<decltype(c.*member)>;
            if constexpr (std::is_same_v<Value, QString>)
                ini.setValue(section, name, c.*member);
            else if constexpr (std::is_same_v<Value, int>)
                ini.setInt(section, name, c.*member);
            else
                ini.setBool(section, name, c.*member);
        },
        key.member);
}

// Slots count from 0 in the array and from 1 in the file: index 0 gives "Fichier1" and index 4
// gives "Fichier5".
QString recentKey(int index)
{
    return QStringLiteral("Fichier%1").arg(index + 1);
}

} // namespace

QString defaultConfigurationPath()
{
    return defaultBaseDirectory() + QStringLiteral("Tavilo2.ini");
}

QString defaultBaseDirectory()
{
    // applicationDirPath() needs an application object; without one the current directory serves
    // as the root.
    if (QCoreApplication::instance())
        return withTrailingSeparator(QCoreApplication::applicationDirPath());
    return withTrailingSeparator(QDir::currentPath());
}

Configuration defaultConfiguration(const QString &baseDirectory)
{
    // cleanPath resolves ".." and drops a final slash, so the separator is put back afterwards for
    // the plain concatenations below: "/opt/x/../tavi" leads to "/opt/tavi/Fonctions/". Fields not
    // set here keep their initialisers from the struct.
    const QString base = withTrailingSeparator(QDir::cleanPath(baseDirectory));
    Configuration c;
    c.RepRacine = base;
    c.RepTraitements = base + QStringLiteral("Fonctions/Traitements/");
    c.RepActions = base + QStringLiteral("Fonctions/Actions/");
    c.RepFonctions = base + QStringLiteral("Fonctions/");
    c.RepFichiersInf = base + QStringLiteral("Fonctions/Inf/");
    // Experiments belong to the user, not to the program's folder.
    c.RepManips = platform::homeDirectory() + QStringLiteral("MANIPS2/");
    c.RepADBasic = base + QStringLiteral("ADwin/ADbasic/");
    return c;
}

QChar processorLetterFor(const QString &systemType)
{
    // The comparison is exact and case-sensitive, so "ADWINPRO II" does not fall into this first
    // case.
    if (systemType == QLatin1String("ADWINPRO") || systemType == QLatin1String("ADWINGOLD"))
        return u'9';
    if (systemType == QLatin1String("ADWINPRO II") || systemType == QLatin1String("ADWINGOLD II")
        || systemType == QLatin1String("ADWINPRO II Old Cards"))
        return u'B';
    return {};
}

Configuration loadConfiguration(const QString &filePath, const QString &baseDirectory,
                                const QList<ConfigurationOverride> &overrides)
{
    // Kept apart from `c`, which is overwritten row by row while a refused value still needs its
    // default.
    const Configuration defaults = defaultConfiguration(baseDirectory);
    Configuration c = defaults;
    c.filePath = filePath;

    IniFile ini;
    try {
        ini = IniFile(filePath);
    } catch (const tavilo::Error &error) {
        // A file that exists but cannot be read (its rights, a disk error):
        // the defaults serve for this run and the file is left as it is.
        c.loadError = error.message();
        // An empty INI bound to the same path: the lookups below find nothing but the overrides,
        // and the other keys take their defaults.
        ini = IniFile();
        ini.setPath(filePath);
    }

    // After a read error `ini` is a fresh object that says nothing about the file on disk, so
    // loadError is tested too; otherwise the defaults could replace a file that does exist.
    if (!ini.existed() && c.loadError.isEmpty()) {
        for (const Key &key : kKeys)
            writeKey(ini, key, defaults);
        try {
            ini.save();
        } catch (const tavilo::Error &error) {
            // A read-only program folder must not keep the program from starting.
            c.loadWarning = error.message();
        }
    }

    // Overrides come after the save above, so a newly created file holds the plain defaults, and
    // before the reading loop, so they pass the same range checks as values from the file.
    for (const ConfigurationOverride &override : overrides) {
        const qsizetype dot = override.first.indexOf(u'.');
        // "ADBasic.NbProcess" splits at its first dot into section "ADBasic" and key "NbProcess".
        // With no dot (-1) or a leading one (0) the override is skipped without a message.
        if (dot > 0)
            ini.setValue(override.first.left(dot), override.first.mid(dot + 1), override.second);
    }

    // A failed creation is carried over as the first warning, because the join further down
    // replaces loadWarning as a whole.
    QStringList warnings;
    if (!c.loadWarning.isEmpty())
        warnings << c.loadWarning;
    for (const Key &key : kKeys)
        readKey(ini, key, c, defaults, warnings);
    // This workstation's process is one of the processes sharing the system;
    // a greater number would place its data past the others'.
    if (c.NumProcess > c.NbProcess) {
        warnings << QStringLiteral("Configuration : NumProcess (%1) dépasse NbProcess (%2) ; la valeur par défaut %3 "
                                   "est utilisée.")
                        .arg(c.NumProcess)
                        .arg(c.NbProcess)
                        .arg(defaults.NumProcess);
        // The default is 1 and NbProcess is at least 1 after its own check, so the pair agrees
        // again: NbProcess 2 with NumProcess 5 ends as 2 and 1.
        c.NumProcess = defaults.NumProcess;
    }
    c.loadWarning = warnings.join(u'\n');
    for (int i = 0; i < int(c.recentFiles.size()); ++i)
        c.recentFiles[i] = ini.value(latin(kRecentSection), recentKey(i));

    // These come last because they depend on values that the file or an override may have changed.
    // RepADBasic already ends with a separator, so the program name is simply appended.
    c.adBasicProgramPath = c.RepADBasic + platform::programFileName(QStringLiteral("ADbasic"));
    c.adBasicCompilerPath = c.RepADBasic + platform::programFileName(QStringLiteral("ADbasicCompiler"));
    c.processorLetter = processorLetterFor(c.SystemType);
    return c;
}

void saveOptions(const Configuration &c)
{
    // The file is read again rather than kept from load, so keys outside this group go back as
    // they stand in it now.
    IniFile ini(c.filePath);
    for (const Key &key : kKeys) {
        if (key.group == Group::Option)
            writeKey(ini, key, c);
    }
    ini.save();
}

void saveWindowPlacement(const Configuration &c)
{
    IniFile ini(c.filePath);
    for (const Key &key : kKeys) {
        // A maximized window keeps its last normal position and size.
        const bool maximizedFlag = std::holds_alternative<bool Configuration::*>(key.member);
        // Maximized is the only bool of its group: while it is set, that flag alone is written;
        // when it is clear, all five placement keys are.
        if (key.group == Group::Placement && (maximizedFlag || !c.Maximized))
            writeKey(ini, key, c);
    }
    ini.save();
}

void saveRecentFiles(const Configuration &c)
{
    IniFile ini(c.filePath);
    // Empty slots are written too, so the file matches the whole array after entries have moved.
    for (int i = 0; i < int(c.recentFiles.size()); ++i)
        ini.setValue(latin(kRecentSection), recentKey(i), c.recentFiles[i]);
    ini.save();
}

void addRecentFile(Configuration &c, const QString &path)
{
    for (const QString &entry : c.recentFiles) {
        if (entry.compare(path, Qt::CaseInsensitive) == 0)
            return; // already listed: the order is kept
    }
    // Goes from the end down so that each entry is copied before it is overwritten: A, B, C, D, E
    // with a new F becomes F, A, B, C, D.
    for (int i = int(c.recentFiles.size()) - 1; i > 0; --i)
        c.recentFiles[i] = c.recentFiles[i - 1];
    c.recentFiles[0] = path;
    // If the save throws, the list in memory already holds the new entry.
    saveRecentFiles(c);
}

} // namespace tavilo::settings
