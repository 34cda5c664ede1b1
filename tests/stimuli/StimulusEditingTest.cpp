// What the stimulus editor does to its function copy and its files, without
// the window: channel lists, outputs, duration, saving and "save as".

#include "support/TestDocument.h"

#include "hardware/ChannelTable.h"
#include "platform/TextFile.h"
#include "stimuli/StimulusEditing.h"

#include <QFile>
#include <QTemporaryDir>

using namespace tavilo;
using namespace tavilo::stimuli;
using document::TXMLFONCTIONType;
using document::TXMLROOTType;

namespace {

// Runs StimulusEditing against a small protocol document and a temporary folder, both new for each
// test. SetUp turns the document into the list of channels a stimulus may use, and editing() joins
// that list to a function copy and to a lookup of files used elsewhere. A test then opens or
// starts a set, changes it, and compares three things that can differ: the function copy, the set
// in memory and the files on disk. The document takes the result only when a test passes the copy
// to writeStimulusFunction.
const QByteArray kDocument = testsupport::documentWith(R"(
  <EAN NOM="Force" FE="1000" GAIN="1" NUMERO="1" UNITE="N" AMIN="-10" AMAX="10" UMIN="-10" UMAX="10" TAILLETAMPON="100" />
  <SAN NOM="Consigne" FE="1000" NUMERO="1" TAILLETAMPON="100" />
  <SAN NOM="Lent" FE="250" NUMERO="2" TAILLETAMPON="100" />
  <SNUM NOM="Led" NUMERO="17" TAILLETAMPON="100" />
  <CANINT NOM="Pur" GENRE="PUR" FENUMPAR="500" TAILLE="1" FORMAT="Flottant" PROPAG="0" VALEUR="0" TAILLETAMPON="100" />
  <CANINT NOM="Bit" GENRE="PUR" FENUMPAR="1000" TAILLE="1" FORMAT="Entier" PROPAG="0" VALEUR="0" TAILLETAMPON="100" />
  <CANINT NOM="Seuil" GENRE="PARAMETRE" FENUMPAR="1" TAILLE="1" FORMAT="Flottant" PROPAG="0" VALEUR="0" TAILLETAMPON="100" />
  <CANINT NOM="Tab" GENRE="PUR" FENUMPAR="1000" TAILLE="3" FORMAT="Flottant" PROPAG="0" VALEUR="0" TAILLETAMPON="100" />
  <ST NOM="A" FULLSCREEN="0" STATUSBAR="1">
    <BLOC NOM="B" GENRE="NORMAL">
      <FONCTION GENRE="S" TITRE="Edité" FICHIER="a.dat" DUREE="10">
        <ENTREE NOM="Force" />
        <SORTIE NOM="Consigne" />
        <PARAM NOM="p" />
        <ADBASIC />
        <PASCAL />
      </FONCTION>
      <BLOC NOM="Imbriqué" GENRE="NORMAL">
        <FONCTION GENRE="S" TITRE="Autre" FICHIER="shared.dat" DUREE="0" />
      </BLOC>
    </BLOC>
  </ST>
)");

class Editing : public testsupport::ConfiguredTest
{
protected:
    void SetUp() override
    {
        // The base class goes first because configuration() is needed for the channel table; the
        // table also needs the protocol loaded just before it.
        ConfiguredTest::SetUp();
        protocol = testsupport::loadXml(kDocument);
        channels = stimulusChannels(hardware::BuildChannelTable(root(), configuration()));
    }

    TXMLROOTType root() const { return protocol->root(); }
    // The outer function, "Edité". Its nested block holds "Autre", the only other user of a
    // stimulus file, so a search for other users has to go down into nested blocks.
    TXMLFONCTIONType edited() const { return root().ST().Items(0).BLOC().Items(0).FONCTION().Items(0); }
    QString path(const QString &name) const { return directory.filePath(name); }

    StimulusEditing editing(const StimulusFunction &function) const
    {
        const TXMLROOTType r = root();
        const TXMLFONCTIONType e = edited();
        const QString folder = directory.path();
        // The callback keeps its own copies of the two elements and the folder, because the editor
        // calls it after this method has returned. The elements lead into protocol, which must
        // outlive the editor.
        return StimulusEditing(function, channels, 1000, folder, [r, e, folder](const QString &file) {
            return usedByAnotherStimulus(r, e, file, folder);
        });
    }

    // Titles need not be channels of the document: "Gone" is written this way to get a stimulus
    // without a channel.
    void writeSet(const QString &name, const QStringList &titles, double duration = 10)
    {
        TStimuli set;
        set.SetDuration(duration);
        for (const QString &title : titles)
            set.Add(title, 1000);
        set.Write(path(name), 1000);
    }

    std::unique_ptr<document::ProtocolDocument> protocol;
    QList<StimulusChannel> channels;
    QTemporaryDir directory;
};

} // namespace

TEST_F(Editing, StimulusChannelsAreOutputsAndPlainPureChannels)
{
    QStringList names;
    for (const StimulusChannel &c : channels)
        names << c.name;
    // Left out are Force, an input, Seuil, a PARAMETRE, and Tab, whose TAILLE is 3. The rest keep
    // the document's order.
    EXPECT_EQ(names, (QStringList{"Consigne", "Lent", "Led", "Pur", "Bit"}));
    // Lent runs at 250 under a base rate of 1000, so it takes one sample in 4, and 1000 / 4 gives
    // 250 back.
    EXPECT_EQ(channels[1].decimation, 4);
    EXPECT_EQ(channels[1].frequency(1000), 250.0);
    EXPECT_EQ(channels[0].kind, SignalKind::Ana);
    EXPECT_EQ(channels[2].kind, SignalKind::Num);
    EXPECT_EQ(channels[3].kind, SignalKind::Canint);
    // Pur and Bit are both PUR channels; FORMAT decides the kind, and "Entier" makes Bit a Num
    // signal like the digital output Led.
    EXPECT_EQ(channels[4].kind, SignalKind::Num);
}

TEST_F(Editing, OpeningShowsTheSetAndLeavesTheFunctionAsItIs)
{
    writeSet(QStringLiteral("a.dat"), {"Consigne", "Gone", "Led"}, 20);
    // The function disagrees with the file on purpose: other outputs, two of them unusable as
    // stimuli, and a duration of 5 against 20.
    const StimulusFunction given{QStringLiteral("a.dat"), {"Gone", "Led", "Force", "Lent"}, 5};
    StimulusEditing e = editing(given);
    ASSERT_FALSE(e.fileMissing());
    e.open();
    // Gone has no channel and drops out of the list. Lent is still available although the function
    // names it as an output, because the lists follow the set and not the outputs.
    EXPECT_EQ(e.usedChannels(), (QStringList{"Consigne", "Led"}));
    EXPECT_EQ(e.availableChannels(), (QStringList{"Lent", "Pur", "Bit"}));
    // Closed without a change, the editor hands the function back as it came.
    EXPECT_EQ(e.function(), given);
    EXPECT_EQ(e.set().duration(), 20.0);
    EXPECT_EQ(e.stimulusOf(QStringLiteral("Led"))->signalKind(), SignalKind::Num);
    EXPECT_EQ(e.savedFunction(), e.function());
    EXPECT_EQ(e.windowTitle(), QStringLiteral("Edition des Stimuli - a.dat"));

    // An output without a stimulus gets one when added, and stays one output.
    e.addChannel(QStringLiteral("Lent"));
    EXPECT_EQ(e.function().outputs, (QStringList{"Gone", "Led", "Force", "Lent"}));
    // Lent lands between Consigne and Led: used channels are listed in channel order, not in the
    // order they were added.
    EXPECT_EQ(e.usedChannels(), (QStringList{"Consigne", "Lent", "Led"}));
}

TEST_F(Editing, AddingThenRemovingAChannelLeavesNoOutput)
{
    StimulusEditing e = editing(readStimulusFunction(edited()));
    e.startWithoutFile(false);
    e.setDuration(8);
    TStimulus &added = e.addChannel(QStringLiteral("Lent"));
    EXPECT_EQ(added.frequency(), 250.0);
    // A duration of 8 at 250 gives 8 * 250 / 1000 = 2 steps, and both ends count, hence 3 samples.
    EXPECT_EQ(added.sampleCount(), 3);
    EXPECT_EQ(e.function().outputs, (QStringList{"Consigne", "Lent"}));
    EXPECT_THROW(e.addChannel(QStringLiteral("Consigne")), Error) << "already an output";
    EXPECT_THROW(e.addChannel(QStringLiteral("Seuil")), Error) << "not a stimulus channel";

    e.removeChannel(QStringLiteral("Lent"));
    // The removed channel returns to its place in channel order, ahead of Led, instead of going to
    // the end.
    EXPECT_EQ(e.availableChannels(), (QStringList{"Lent", "Led", "Pur", "Bit"}));
    writeStimulusFunction(edited(), e.function());
    const StimulusFunction back = readStimulusFunction(edited());
    EXPECT_EQ(back.outputs, QStringList{"Consigne"});
    EXPECT_EQ(back.duration, 8.0);
    // startWithoutFile dropped the name a.dat from the copy, and writing back carries the empty
    // name into the document.
    EXPECT_EQ(back.file, QString());
}

TEST_F(Editing, WritingBackKeepsTheElementOrderAndChangesNothingNeedlessly)
{
    const TXMLFONCTIONType function = edited();
    // The flag is cleared first so that it can only be raised by the write that follows.
    protocol->setModified(false);
    writeStimulusFunction(function, readStimulusFunction(function));
    EXPECT_FALSE(protocol->isModified());

    writeStimulusFunction(function, {QStringLiteral("b.dat"), {"Led", "Pur"}, 12.5});
    EXPECT_TRUE(protocol->isModified());
    QStringList order;
    // Each child becomes "element:NOM", with nothing after the colon for elements that have no
    // NOM. One SORTIE becomes two, and both must stand where the old one stood, between ENTREE and
    // PARAM.
    for (pugi::xml_node child = function.dom().first_child(); child; child = child.next_sibling())
        order << QString::fromUtf8(child.name()) + QLatin1Char(':') + QString::fromUtf8(child.attribute("NOM").value());
    EXPECT_EQ(order, (QStringList{"ENTREE:Force", "SORTIE:Led", "SORTIE:Pur", "PARAM:p", "ADBASIC:", "PASCAL:"}));
    EXPECT_EQ(function.FICHIER(), QStringLiteral("b.dat"));
    EXPECT_EQ(function.DUREE(), 12.5);
}

TEST_F(Editing, SaveAsWritesTheNewFileBeforeDeletingTheOldOne)
{
    writeSet(QStringLiteral("a.dat"), {"Consigne"});
    StimulusEditing e = editing(readStimulusFunction(edited()));
    e.open();
    e.saveAs(path("b.dat"));
    EXPECT_TRUE(QFile::exists(path("b.dat")));
    // The document still names a.dat in the edited function at this point, so that function's own
    // reference must not count as another use.
    EXPECT_FALSE(QFile::exists(path("a.dat"))) << "no other function plays it";
    EXPECT_EQ(e.function().file, path("b.dat"));
    EXPECT_EQ(e.savedFunction().file, path("b.dat"));
    EXPECT_EQ(TStimuli(path("b.dat")).count(), 1);
}

TEST_F(Editing, SaveAsKeepsAndRefusesFilesOtherFunctionsUse)
{
    writeSet(QStringLiteral("shared.dat"), {"Led"});
    // This copy plays the file that "Autre" names, which the document's own edited function does
    // not.
    StimulusEditing e = editing({QStringLiteral("shared.dat"), {"Led"}, 10});
    e.open();
    e.saveAs(path("mine.dat"));
    EXPECT_TRUE(QFile::exists(path("shared.dat"))) << "the other Stimulus function still plays it";

    // The other function's file, named absolutely or relatively.
    const QByteArray before = platform::readFileBytes(path("shared.dat"));
    EXPECT_FALSE(e.saveAsRefusal(path("shared.dat")).isEmpty());
    // A relative name is resolved against the document folder, so it meets the same refusal as the
    // absolute path above.
    EXPECT_THROW(e.saveAs(QStringLiteral("shared.dat")), Error);
    EXPECT_EQ(platform::readFileBytes(path("shared.dat")), before);
    EXPECT_EQ(e.function().file, path("mine.dat"));
}

TEST_F(Editing, AMissingFileKeepsTheBindings)
{
    // Seuil is an output that can carry no stimulus: it must stay among the bindings yet get no
    // signal.
    StimulusEditing e = editing({QStringLiteral("absent.dat"), {"Consigne", "Seuil", "Led"}, 10});
    ASSERT_TRUE(e.fileMissing());
    e.startWithoutFile(false);
    EXPECT_EQ(e.function().file, QString());
    EXPECT_EQ(e.function().outputs, (QStringList{"Consigne", "Seuil", "Led"})) << "the bindings as they were";
    EXPECT_EQ(e.usedChannels(), (QStringList{"Consigne", "Led"})) << "a signal for each stimulus channel";
    EXPECT_EQ(e.set().duration(), 10.0);
    // A duration of 10 at 1000 makes 10 steps and so 11 samples.
    EXPECT_EQ(e.stimulusOf(QStringLiteral("Consigne"))->sampleCount(), 11);
    // The signals made for the bindings do not count as a change, so closing at once has nothing
    // to save.
    EXPECT_FALSE(e.set().IsModified());
    EXPECT_EQ(e.windowTitle(), QStringLiteral("Edition des Stimuli"));
    EXPECT_THROW(e.save(), Error) << "no file to write to";

    // Found elsewhere: read, and modified so that closing writes it.
    writeSet(QStringLiteral("found.dat"), {"Bit"});
    StimulusEditing found = editing({QStringLiteral("absent.dat"), {"Consigne"}, 10});
    found.relocate(path("found.dat"));
    EXPECT_EQ(found.function().file, path("found.dat"));
    EXPECT_EQ(found.function().outputs, QStringList{"Consigne"});
    // The set comes from the file that was found, while the outputs stay those of the function;
    // relocating does not bring the two into line.
    EXPECT_EQ(found.usedChannels(), QStringList{"Bit"});
    EXPECT_TRUE(found.set().IsModified());
}
