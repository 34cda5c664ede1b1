// The INI reader and writer: classic profile-file semantics.

#include "platform/IniFile.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using tavilo::platform::IniFile;

// Checks how IniFile looks values up, edits them and writes them back, on texts held in memory and
// on files in a temporary directory. Lookups ignore case and take the first match, while edits
// must leave the other lines, their order, the line ends and the encoding as they were.
TEST(IniFile, ReadsLikeAProfileFile)
{
    const IniFile ini = IniFile::fromText(QStringLiteral(
        "; comment\n"
        "[Session1]\n"
        "  NOM =  S 1  \n"
        "Essai1=A;Manuel;NON EFFECTUE\n"
        "essai1=second one is ignored\n"
        "Code=%   x = 1,5 %\n"
        "Quoted=\"  kept blanks  \"\n"
        "[session1]\n"
        "NOM=second section is ignored\n"
        "[Other]\n"
        "N=12\n"
        "Bad=12a\n"));
    EXPECT_EQ(ini.value(u"SESSION1", u"nom"), QStringLiteral("S 1"));
    EXPECT_EQ(ini.value(u"session1", u"ESSAI1"), QStringLiteral("A;Manuel;NON EFFECTUE"));
    // Percent signs and inner blanks are plain text. Only the blanks around a value are trimmed,
    // and quotes are what protect them.
    EXPECT_EQ(ini.value(u"Session1", u"Code"), QStringLiteral("%   x = 1,5 %"));
    EXPECT_EQ(ini.value(u"Session1", u"Quoted"), QStringLiteral("  kept blanks  "));
    EXPECT_EQ(ini.value(u"Session1", u"Missing", QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini.intValue(u"Other", u"N", 0), 12);
    // A number followed by other text is not read as 12: the whole value must be an integer, or
    // the default is returned.
    EXPECT_EQ(ini.intValue(u"Other", u"Bad", 7), 7);
    EXPECT_TRUE(ini.hasSection(u"OTHER"));
    EXPECT_FALSE(ini.hasSection(u"Session2"));
    // Repeated keys are listed too, though value() only sees the first. The second section's NOM
    // is not merged in.
    EXPECT_EQ(ini.keys(u"Session1"), (QStringList{"NOM", "Essai1", "essai1", "Code", "Quoted"}));
}

TEST(IniFile, WritingKeepsEverythingElse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("orga.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("; keep me\r\n[A]\r\nx=1\r\n\r\n[B]\r\nY = old\r\nz=3\r\n");
    file.close();

    IniFile ini(path);
    // The key is found as "Y = old" and keeps its spelling, but its line is rewritten without the
    // blanks around the sign.
    ini.setValue(u"b", u"y", QStringLiteral("new, 100%"));
    // A new key goes after the section's last entry, before the blank line that separates it from
    // [B].
    ini.setValue(u"A", u"w", QStringLiteral("2"));
    ini.setValue(u"C", u"k", QStringLiteral("v"));
    ini.save();

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("; keep me\r\n[A]\r\nx=1\r\nw=2\r\n\r\n[B]\r\nY=new, 100%\r\nz=3\r\n"
                                         "\r\n[C]\r\nk=v\r\n"));
    file.close();

    const IniFile again(path);
    EXPECT_EQ(again.value(u"B", u"Y"), QStringLiteral("new, 100%"));
}

TEST(IniFile, AnsiFilesAreReadAndKeptAnsi)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.inf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The literal is split because "b" is a hexadecimal digit and would be read as part of the
    // escape. E9 followed by "b" is not valid UTF-8.
    file.write("[CODE]\nC1=REM D\xE9" "but\n");
    file.close();

    IniFile ini(path);
    EXPECT_EQ(ini.value(u"CODE", u"C1"), QStringLiteral("REM Début"));
    ini.setValue(u"CODE", u"C2", QStringLiteral("REM Fin ô"));
    ini.save();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The added ô is the single byte F4, where UTF-8 would have written two.
    EXPECT_EQ(file.readAll(), QByteArray("[CODE]\nC1=REM D\xE9" "but\nC2=REM Fin \xF4\n"));
}

// Keys are inserted and removed through an index, not by walking the
// section: the lines must still come out where a profile file puts them.
TEST(IniFile, InsertionsAndRemovalsKeepTheLayout)
{
    IniFile ini = IniFile::fromText(QStringLiteral("[S]\na=1\nb=2\nA=dup\n\n\n[T]\nx=1"));
    // Removes one line, not every line with that name.
    ini.removeKey(u"S", u"a");
    EXPECT_EQ(ini.value(u"S", u"a"), QStringLiteral("dup")); // the next line of that key wins now
    ini.removeKey(u"S", u"A");
    EXPECT_FALSE(ini.hasKey(u"S", u"a"));
    ini.setValue(u"S", u"c", QStringLiteral("3")); // after b, before the blank lines
    ini.removeKey(u"S", u"c");
    ini.removeKey(u"S", u"b");
    ini.setValue(u"S", u"d", QStringLiteral("4")); // the section holds only blank lines now
    ini.setValue(u"S", u"e", QStringLiteral("5"));
    EXPECT_EQ(ini.lines(), (QStringList{"[S]", "d=4", "e=5", "", "", "[T]", "x=1"}));

    // Taken before the next edits, to show that changing the original reaches neither the copy's
    // lines nor its lookups.
    const IniFile copy = ini;
    ini.removeSection(u"S");
    ini.setValue(u"T", u"y", QStringLiteral("2"));
    EXPECT_EQ(ini.lines(), (QStringList{"[T]", "x=1", "y=2"}));
    EXPECT_EQ(copy.lines(), (QStringList{"[S]", "d=4", "e=5", "", "", "[T]", "x=1"}));
    EXPECT_EQ(copy.value(u"S", u"e"), QStringLiteral("5"));

    // A section given twice: removing the first uncovers the second.
    IniFile twice = IniFile::fromText(QStringLiteral("[S]\nk=1\n[s]\nk=2\n"));
    twice.removeSection(u"S");
    EXPECT_EQ(twice.value(u"S", u"k"), QStringLiteral("2"));
}
