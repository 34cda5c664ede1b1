// The generated Pascal source of a trial type: golden files for the cases
// the generation rules single out, each compiled with the real Free Pascal
// through the DCC32 wrapper; and the checks that stop a generation before
// the compiler would.

#include "SimulationSupport.h"

#include "document/ProtocolDocument.h"
#include "platform/Error.h"
#include "platform/TextFile.h"

#include <QTemporaryDir>

using namespace tavilo;
using namespace tavilo::simulation;
using test::resourceRoot;
using test::simulationData;
using test::testSourceSettings;

namespace {

struct GoldenCase
{
    const char *name;
    // A piece of the source that states the rule the case is about.
    const char *fragment;
};

void PrintTo(const GoldenCase &golden, std::ostream *out)
{
    *out << golden.name;
}

class GoldenSource : public ::testing::TestWithParam<GoldenCase>
{
};

TEST_P(GoldenSource, MatchesItsGoldenFileAndCompiles)
{
    const GoldenCase golden = GetParam();
    document::ProtocolDocument protocol;
    protocol.load(simulationData(QStringLiteral("golden/%1.tvl").arg(QLatin1String(golden.name))));
    const QStringList source = generateSimulationSource(protocol.root(), 1, testSourceSettings());

    QTemporaryDir directory;
    const SimulationFiles files = SimulationFiles::forTrialType(directory.path() + QLatin1Char('/'), 1);
    writeSimulationSource(source, files);
    QByteArray written = platform::readFileBytes(files.source);
    const QByteArray expected =
        platform::readFileBytes(simulationData(QStringLiteral("golden/%1.PAS").arg(QLatin1String(golden.name))));
    EXPECT_TRUE(written.contains(golden.fragment)) << golden.fragment;
    written.replace(resourceRoot().toLatin1(), "/RACINE/");
    EXPECT_EQ(written.toStdString(), expected.toStdString());

    const CompileResult compiled = compileSimulation(files, resourceRoot());
    EXPECT_TRUE(compiled.succeeded()) << test::reportText(compiled).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Rules, GoldenSource,
    ::testing::Values(
        // A new trial type and no channel: the frames, the loop state and time.
        GoldenCase{"empty", "BEGIN\r\n \r\nFEG := 1000;\r\nREALTIME_LOOP_STATE := RLS_EVENT;\r\n \r\nEND;"},
        // Two functions declaring the same variable: one declaration.
        GoldenCase{"declarations", "     Appels : INTEGER;\r\n     TEMPS"},
        // Three spaces per depth, three more inside a block other than NORMAL.
        GoldenCase{"indent", "\r\n         y := 2 * x;\r\n"},
        // A computed array of size 3 whose first element has data index 10.
        GoldenCase{"computed-array",
                   "   TAB_DATA[10] := Mesures[1];\r\n   TAB_DATA[11] := Mesures[2];\r\n   TAB_DATA[12] := Mesures[3];"},
        // Stimuli: their clean-up at unloading, the library's last lines.
        GoldenCase{"stimulus", "BEGIN\r\n  DLLProc := @LibraryProc;\nEND.\r\n"},
        // Every kind of channel and of block, a function in every section,
        // parameters (an array of them too), serial sensors.
        GoldenCase{"every-kind", "Gains[2] := TAB_PARAM[11];"}),
    [](const ::testing::TestParamInfo<GoldenCase> &info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

const char *kFrames = R"xml(
    <BLOC NOM="BLOC - DEBUT" GENRE="DEBUT" DELPHICODE1="PROCEDURE INIT(VAR Index:integer; VAR TAB_DATA:TTAB_DATA_PARAM; VAR TAB_PARAM:TTAB_DATA_PARAM; VAR REALTIME_LOOP_STATE: integer);&#13;&#10;BEGIN" DELPHICODE2="END;" />
    <BLOC NOM="BLOC - FIN" GENRE="FIN" DELPHICODE1="" DELPHICODE2="" />)xml";

struct RefusalCase
{
    const char *label;
    QByteArray content; // channels and the trial type "Essai"
    QStringList expected;
};

class RefusedGeneration : public ::testing::TestWithParam<RefusalCase>
{
};

TEST_P(RefusedGeneration, NamesWhatStopsIt)
{
    const RefusalCase refusal = GetParam();
    const auto protocol = testsupport::loadXml(testsupport::documentWith(refusal.content));
    try {
        generateSimulationSource(protocol->root(), 1, testSourceSettings());
        FAIL() << "the generation should be refused";
    } catch (const Error &error) {
        for (const QString &part : refusal.expected)
            EXPECT_TRUE(error.message().contains(part)) << error.message().toStdString();
    }
}

QByteArray trialType(const QByteArray &blocks)
{
    return "<ST NOM=\"Essai\">" + blocks + "</ST>";
}

QByteArray analogInput(const QByteArray &name)
{
    return "<EAN NOM=\"" + name + "\" FE=\"1000\" GAIN=\"1\" NUMERO=\"1\" TAILLETAMPON=\"10\" />";
}

INSTANTIATE_TEST_SUITE_P(
    Checks, RefusedGeneration,
    ::testing::Values(
        RefusalCase{"no_debut", trialType("<BLOC NOM=\"\" GENRE=\"NORMAL\" /><BLOC NOM=\"\" GENRE=\"FIN\" />"),
                    {QStringLiteral("\"Essai\""), QStringLiteral("bloc DEBUT")}},
        RefusalCase{"no_fin", trialType("<BLOC NOM=\"\" GENRE=\"DEBUT\" /><BLOC NOM=\"\" GENRE=\"NORMAL\" />"),
                    {QStringLiteral("\"Essai\""), QStringLiteral("bloc FIN")}},
        RefusalCase{"format",
                    "<CANINT NOM=\"Vitesse\" GENRE=\"PUR\" FENUMPAR=\"1000\" TAILLE=\"1\" FORMAT=\"Texte\" PROPAG=\"0\" "
                    "VALEUR=\"0\" TAILLETAMPON=\"10\" />"
                        + trialType(kFrames),
                    {QStringLiteral("\"Vitesse\""), QStringLiteral("\"Texte\"")}},
        RefusalCase{"digit_first", analogInput("2eme") + trialType(kFrames), {QStringLiteral("\"2eme\"")}},
        RefusalCase{"blank", analogInput("Force max") + trialType(kFrames), {QStringLiteral("\"Force max\"")}},
        RefusalCase{"accent", analogInput("Débit") + trialType(kFrames), {QStringLiteral("\"Débit\"")}},
        RefusalCase{"reserved_word", analogInput("Begin") + trialType(kFrames), {QStringLiteral("\"Begin\"")}},
        RefusalCase{"library_name", analogInput("index") + trialType(kFrames), {QStringLiteral("\"index\"")}},
        RefusalCase{"no_trial_type", analogInput("Force"), {QStringLiteral("n°1")}}),
    [](const ::testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.label); });

// "Reinitialiser" expands every function again, and brings the serial
// sensors' code through a function added and removed: a document whose
// code is already what the expansion gives is not marked modified.
TEST(SourceGeneration, LeavesAnUpToDateDocumentUnmodified)
{
    document::ProtocolDocument protocol;
    protocol.load(simulationData(QStringLiteral("golden/every-kind.tvl")));
    ASSERT_GT(protocol.root().PSERIE().Count(), 0);
    const QStringList first = generateSimulationSource(protocol.root(), 1, testSourceSettings());
    const QByteArray before = protocol.serialize();
    protocol.setModified(false);
    EXPECT_EQ(generateSimulationSource(protocol.root(), 1, testSourceSettings()), first);
    EXPECT_FALSE(protocol.isModified());
    EXPECT_EQ(protocol.serialize(), before);
}

TEST(PascalVariableNames, TakeLettersDigitsAndUnderscores)
{
    EXPECT_TRUE(isPascalVariableName(QStringLiteral("Force_2")));
    EXPECT_TRUE(isPascalVariableName(QStringLiteral("_x")));
    EXPECT_FALSE(isPascalVariableName(QString()));
    EXPECT_FALSE(isPascalVariableName(QStringLiteral("Temps")));
}

} // namespace
