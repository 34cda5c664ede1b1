// The configuration file: defaults, creation, derived values, saves and the
// recent files.

#include "platform/Error.h"
#include "platform/IniFile.h"
#include "shell/Configuration.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavilo::shell;
using tavilo::platform::IniFile;

namespace {

// Loads and saves the configuration through an INI file in a temporary folder, then compares the
// returned values with what is really on disk. GoogleTest builds a new fixture for each test, so
// each one starts without a file. A load creates a missing file with the defaults, and it reports
// trouble in loadWarning or loadError instead of throwing. The save functions each write only
// their own part, so most tests load again to see what was kept.
class ConfigurationFile : public ::testing::Test
{
protected:
    QString iniPath() const { return dir.filePath(QStringLiteral("Tavilo2.ini")); }
    QString base() const { return dir.path() + QLatin1Char('/'); }
    Configuration load(const QList<ConfigurationOverride> &overrides = {}) const
    {
        return loadConfiguration(iniPath(), dir.path(), overrides);
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(ConfigurationFile, FirstStartCreatesTheFileWithTheDefaults)
{
    const Configuration c = load();
    EXPECT_TRUE(c.loadWarning.isEmpty());
    EXPECT_EQ(c.RepRacine, base());
    EXPECT_EQ(c.RepFichiersInf, base() + QStringLiteral("Fonctions/Inf/"));
    EXPECT_EQ(c.SystemType, QStringLiteral("ADWINPRO"));
    EXPECT_EQ(c.processorLetter, QChar(u'9'));
    EXPECT_EQ(c.adBasicCompilerPath, base() + QStringLiteral("ADwin/ADbasic/ADbasicCompiler"));
    EXPECT_TRUE(c.RepManips.endsWith(QStringLiteral("/MANIPS2/")));

    const IniFile ini(iniPath());
    // existed() speaks of the moment this IniFile was built, so the file must have been created by
    // the load above.
    ASSERT_TRUE(ini.existed());
    EXPECT_EQ(ini.value(u"Repertoires", u"RepRacine"), base());
    EXPECT_EQ(ini.value(u"ADBasic", u"LinkAddress"), QStringLiteral("336"));
    EXPECT_EQ(ini.value(u"TAVI2", u"ShowAlphaBlending"), QStringLiteral("1"));
    EXPECT_EQ(ini.value(u"TAVI2", u"Port"), QStringLiteral("1000"));
    EXPECT_EQ(ini.value(u"TAVI2", u"executeFormWidth"), QStringLiteral("800"));
    // Empty recent slots are not written as keys.
    EXPECT_FALSE(ini.hasKey(u"TAVI2", u"Fichier1"));
}

TEST_F(ConfigurationFile, ValuesReadWithDefaultsAndDerivedLetter)
{
    // Only three keys are written. The file then exists, and the load must fill in the rest in
    // memory without adding it to the file.
    IniFile ini(iniPath());
    ini.setValue(u"ADBasic", u"SystemType", QStringLiteral("ADWINPRO II Old Cards"));
    ini.setValue(u"ADBasic", u"NbProcess", QStringLiteral("deux"));
    ini.setValue(u"Repertoires", u"RepManips", QStringLiteral("/data/manips"));
    ini.save();

    const Configuration c = load();
    EXPECT_EQ(c.processorLetter, QChar(u'B'));
    EXPECT_EQ(c.NbProcess, 1); // not an integer: the default
    // The separator missing from the stored path is added on loading.
    EXPECT_EQ(c.RepManips, QStringLiteral("/data/manips/"));
    EXPECT_EQ(c.RepRacine, base()); // absent key, default
    EXPECT_FALSE(IniFile(iniPath()).hasKey(u"Repertoires", u"RepRacine")); // file not rewritten

    // An override counts for this load only: the letter becomes null for the unknown type "X",
    // while the file keeps its own value, as read below.
    const Configuration unknown = load({{QStringLiteral("ADBasic.SystemType"), QStringLiteral("X")}});
    EXPECT_TRUE(unknown.processorLetter.isNull());
    EXPECT_EQ(IniFile(iniPath()).value(u"ADBasic", u"SystemType"), QStringLiteral("ADWINPRO II Old Cards"));
}

TEST_F(ConfigurationFile, MaximizedWindowKeepsItsLastNormalPlacement)
{
    Configuration c = load();
    c.Maximized = false;
    c.width = 1024;
    c.Left_Position = 12;
    saveWindowPlacement(c);
    c.Maximized = true;
    c.width = 1920;
    // Saving a maximized window stores the flag but not its size: 1920 is dropped and 1024 stays,
    // so that leaving the maximized state can bring back the normal placement.
    saveWindowPlacement(c);

    const Configuration again = load();
    EXPECT_TRUE(again.Maximized);
    EXPECT_EQ(again.width, 1024);
    EXPECT_EQ(again.Left_Position, 12);
}

TEST_F(ConfigurationFile, SaveOptionsLeavesPlacementAndRecentFiles)
{
    Configuration c = load();
    // This writes the list to the file by itself; no other call in the test saves it.
    addRecentFile(c, QStringLiteral("/m/a.tvl"));
    // Changed in memory only. saveOptions must not write it, so the reload gives the default of
    // 800.
    c.width = 5;
    // Needed for the next line: a process number above the process count is refused on loading,
    // and 3 would come back as 1.
    c.NbProcess = 4;
    c.NumProcess = 3;
    c.IPServeur = QStringLiteral("10.0.0.7");
    saveOptions(c);
    const Configuration again = load();
    EXPECT_EQ(again.NumProcess, 3);
    EXPECT_EQ(again.IPServeur, QStringLiteral("10.0.0.7"));
    EXPECT_EQ(again.width, 800);
    EXPECT_EQ(again.recentFiles[0], QStringLiteral("/m/a.tvl"));
}

TEST_F(ConfigurationFile, RecentFilesKeepOrderAndDropTheOldest)
{
    Configuration c = load();
    addRecentFile(c, QStringLiteral("/m/1.tvl"));
    // Unused slots stay empty rather than listing placeholder names.
    EXPECT_EQ(load().recentFiles, (std::array<QString, 5>{"/m/1.tvl", "", "", "", ""}));

    for (const char *path : {"/m/2.tvl", "/m/3.tvl", "/m/4.tvl", "/m/5.tvl"})
        addRecentFile(c, QString::fromLatin1(path));
    // The comparison ignores case, and a file already listed is not brought to the front.
    addRecentFile(c, QStringLiteral("/M/3.TVL")); // already listed: nothing moves
    EXPECT_EQ(load().recentFiles,
              (std::array<QString, 5>{"/m/5.tvl", "/m/4.tvl", "/m/3.tvl", "/m/2.tvl", "/m/1.tvl"}));

    // The new path takes the first slot, the others move down by one, and "/m/1.tvl" falls off the
    // end.
    addRecentFile(c, QStringLiteral("/m/6.tvl"));
    EXPECT_EQ(load().recentFiles,
              (std::array<QString, 5>{"/m/6.tvl", "/m/5.tvl", "/m/4.tvl", "/m/3.tvl", "/m/2.tvl"}));
}

TEST_F(ConfigurationFile, ReadOnlyFolderStillStarts)
{
    // The file cannot be created in a folder that does not exist. The program must still get its
    // defaults, with a warning.
    const Configuration c = loadConfiguration(QStringLiteral("/nonexistent/dir/Tavilo2.ini"), dir.path());
    EXPECT_FALSE(c.loadWarning.isEmpty());
    EXPECT_EQ(c.SystemType, QStringLiteral("ADWINPRO"));
}

// One override that must be refused, applied alone to settings that are otherwise the defaults.
struct RefusedSetting
{
    const char *key; // "Section.Key"
    const char *value;
};

// A number read from the file is range-checked: out of range, the default
// is used and the message names the key.
TEST_F(ConfigurationFile, NumbersOutsideTheirRangeAreRefusedAndNamed)
{
    const RefusedSetting refused[] = {
        {"ADBasic.NumProcess", "30000000"}, {"ADBasic.NumProcess", "0"},       {"ADBasic.NbProcess", "10"},
        {"ADBasic.NbProcess", "-1"},        {"ADBasic.adBasicVersion", "7"},   {"ADBasic.LinkAddress", "-5"},
        {"TAVI2.width", "0"},               {"TAVI2.Top_Position", "99999999"}, {"TAVI2.Port", "70000"},
        {"TAVI2.Port", "mille"},            {"ADBasic.LinkAddress", "0x150"},
    };
    const Configuration defaults = defaultConfiguration(dir.path());
    for (const RefusedSetting &setting : refused) {
        const QString key = QString::fromLatin1(setting.key);
        SCOPED_TRACE(key.toStdString() + "=" + setting.value);
        const Configuration c = load({{key, QString::fromLatin1(setting.value)}});
        // The part after the dot is looked for: "ADBasic.NumProcess" must be named as "NumProcess"
        // in the message.
        EXPECT_TRUE(c.loadWarning.contains(key.section(u'.', 1))) << c.loadWarning.toStdString();
        EXPECT_TRUE(c.loadWarning.contains(QString::fromLatin1(setting.value)));
        // All the numbers are compared each time, so that refusing one cannot disturb another. For
        // "0x150", which is 336 and thus the default, only the warning shows the refusal.
        EXPECT_EQ(c.NumProcess, defaults.NumProcess);
        EXPECT_EQ(c.NbProcess, defaults.NbProcess);
        EXPECT_EQ(c.adBasicVersion, defaults.adBasicVersion);
        EXPECT_EQ(c.LinkAddress, defaults.LinkAddress);
        EXPECT_EQ(c.width, defaults.width);
        EXPECT_EQ(c.Top_Position, defaults.Top_Position);
        EXPECT_EQ(c.Port, defaults.Port);
    }

    // This workstation's process is one of those sharing the system.
    const Configuration c = load({{QStringLiteral("ADBasic.NbProcess"), QStringLiteral("2")},
                                  {QStringLiteral("ADBasic.NumProcess"), QStringLiteral("3")}});
    // The count of 2 is accepted; process 3 does not fit in it and falls back to 1.
    EXPECT_EQ(c.NbProcess, 2);
    EXPECT_EQ(c.NumProcess, 1);
    EXPECT_TRUE(c.loadWarning.contains(QStringLiteral("NumProcess"))) << c.loadWarning.toStdString();

    // The highest accepted values: 10 processes and port 70000 are refused in the table above.
    const Configuration fine = load({{QStringLiteral("ADBasic.NbProcess"), QStringLiteral("9")},
                                     {QStringLiteral("ADBasic.NumProcess"), QStringLiteral("9")},
                                     {QStringLiteral("TAVI2.Port"), QStringLiteral("65535")}});
    EXPECT_TRUE(fine.loadWarning.isEmpty()) << fine.loadWarning.toStdString();
    EXPECT_EQ(fine.NumProcess, 9);
}

// A file that exists but cannot be read: the defaults serve, nothing is
// thrown, and the file is neither created again nor written over.
TEST_F(ConfigurationFile, UnreadableFileGivesTheDefaultsAndIsLeftAlone)
{
    IniFile ini(iniPath());
    ini.setValue(u"ADBasic", u"SystemType", QStringLiteral("ADWINGOLD"));
    ini.save();
    // No permission at all, not even for the owner.
    ASSERT_TRUE(QFile::setPermissions(iniPath(), QFileDevice::Permissions()));
    // Other users get read and traverse rights on the folder, so that the unprivileged user
    // reaches the file and is stopped by the file's own permissions.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                     | QFileDevice::ReadOther | QFileDevice::ExeOther));
    // An administrator reads any file: the check runs under another user.
    Configuration c;
    {
        const tavilo::test::UnprivilegedScope unprivileged;
        c = load();
        // Saving must fail here: it would replace settings that could not be read with the
        // defaults.
        EXPECT_THROW(saveOptions(c), tavilo::Error);
    }
    // Given back so that the last check can read the file and find its content unchanged.
    QFile::setPermissions(iniPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_FALSE(c.loadError.isEmpty());
    EXPECT_TRUE(c.loadError.contains(QStringLiteral("Tavilo2.ini"))) << c.loadError.toStdString();
    EXPECT_EQ(c.SystemType, QStringLiteral("ADWINPRO"));
    EXPECT_EQ(IniFile(iniPath()).value(u"ADBasic", u"SystemType"), QStringLiteral("ADWINGOLD"));
}
