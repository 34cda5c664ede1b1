// The code of serial sensors: golden programs with every device type under a
// Pro and a Gold II system, accepted by the stand-in compiler, and the rules
// of the sensor code one by one.

#include "ProgramFixture.h"

#include "document/XMLClasses.h"
#include "platform/Error.h"

using namespace tavilo;
using namespace tavilo::document;
using namespace tavilo::testsupport;

namespace {

// Only the attributes common to all ports are written here; extra is pasted in as raw attribute
// text, so it brings its own quotes. No argument is escaped, so each must already be valid inside
// an XML attribute.
QByteArray port(int number, const char *name, const char *device, const char *extra)
{
    return "<PSERIE NUMERO=\"" + QByteArray::number(number) + "\" NOM=\"" + name + "\" SYSTEME=\"" + device
           + "\" TAILLETAMPON=\"100\" " + extra + " />";
}

// Lower-case settings shared by tests that do not care about the line itself: without parity, with
// one stop bit and without handshake they encode as 0, 0 and 0 in rs_init.
const char *const Serial9600 =
    R"x(BAUDRATE="9600" NBBITDATA="8" NBBITSTOP="1" PARITE="Sans" FLUX="no handshake (DTR/DSR)" MODE="" FREQUENCE="50" NBCAPTEURS="1")x";

// A trial type that reads a value of each sensor.
QByteArray trialType(const char *sum)
{
    // The sum lands inside a quoted TEXT attribute, so it must hold no double quote. Its variables
    // are named after the ports: NOM "Pol" with sensor 4 gives Pol_C4_THETAZ. Renaming a port
    // above therefore means changing the sum too, or the program reads an undeclared variable.
    return QByteArray(R"x(<ST NOM="Capteurs"><BLOC NOM="b" GENRE="NORMAL" ADBASICCODE1="" ADBASICCODE2="">
        <FONCTION GENRE="T" TITRE="Somme" FICHIER="Somme"><ADBASIC><VAR TEXT="DIM Trace AS FLOAT" />
        <CODE TEXT="Trace = )x") + sum + R"x(" /></ADBASIC><PASCAL /></FONCTION></BLOC></ST>)x";
}

// Serial and CAN ports are numbered separately, which is why NUMERO 1 and 2 each occur twice. The
// two Polhemus ports differ in mode and sensor count, so that one program shows both forms side by
// side.
QByteArray proPorts()
{
    // The settings are spread on purpose over the ports: between them they use three parities,
    // three stop bit values and four handshakes. The golden file covers each encoding only while
    // that spread is kept.
    return port(1, "Ice", "ICE", R"x(BAUDRATE="115200" NBBITDATA="8" NBBITSTOP="1" PARITE="Sans" FLUX="no handshake (DTR/DSR)" MODE="" FREQUENCE="100" NBCAPTEURS="1")x")
           + port(2, "Tab", "SummaGrid IV", R"x(BAUDRATE="9600" NBBITDATA="8" NBBITSTOP="1" PARITE="Impaire" FLUX="Hardware handshake (RTS/CTS)" MODE="" FREQUENCE="60" NBCAPTEURS="1")x")
           + port(3, "Pol", "Polhemus", R"x(BAUDRATE="115200" NBBITDATA="8" NBBITSTOP="1" PARITE="Sans" FLUX="no handshake (DTR/DSR)" MODE="Continu (120,60,40,30 Hz)" FREQUENCE="20" NBCAPTEURS="6")x")
           + port(4, "Oiseau", "Bird", R"x(BAUDRATE="115200" NBBITDATA="8" NBBITSTOP="2" PARITE="Paire" FLUX="software handshake (Xon/Xoff)" MODE="" FREQUENCE="100" NBCAPTEURS="1")x")
           + port(5, "Coda", "CODAmotion", R"x(BAUDRATE="57600" NBBITDATA="8" NBBITSTOP="1.5" PARITE="Sans" FLUX="RS485" MODE="" FREQUENCE="100" NBCAPTEURS="3")x")
           + port(6, "Pol2", "Polhemus", R"x(BAUDRATE="9600" NBBITDATA="8" NBBITSTOP="1" PARITE="Sans" FLUX="no handshake (DTR/DSR)" MODE="A la demande" FREQUENCE="20" NBCAPTEURS="2")x")
           + port(1, "CanA", "CODAmotion (CAN)", R"x(MODE="" FREQUENCE="100" NBCAPTEURS="2")x")
           + port(2, "CanB", "CODAmotion (CAN)", R"x(MODE="" FREQUENCE="100" NBCAPTEURS="1")x")
           + port(8, "Moteur", "BERGERLAHR", Serial9600)
           + trialType("Pol_C4_THETAZ + Pol2_C2_X + Tab_BOUTON3 + Oiseau_THETAZ + Coda_C3_Z + CanA_C2_Y + CanB_FRAMEID");
}

// A smaller set than the Pro one. Port 1 has settings that differ from the usual 8 bits without
// parity, so each argument of its rs_init line can be told apart.
QByteArray gold2Ports()
{
    return port(1, "Ice", "ICE", R"x(BAUDRATE="19200" NBBITDATA="7" NBBITSTOP="2" PARITE="Paire" FLUX="RS485" MODE="" FREQUENCE="50" NBCAPTEURS="1")x")
           + port(2, "Oiseau", "Bird", R"x(BAUDRATE="115200" NBBITDATA="8" NBBITSTOP="1" PARITE="Sans" FLUX="no handshake (DTR/DSR)" MODE="" FREQUENCE="100" NBCAPTEURS="1")x")
           + port(1, "Can", "CODAmotion (CAN)", R"x(MODE="" FREQUENCE="100" NBCAPTEURS="1")x")
           + trialType("Oiseau_X + Can_C1_Z");
}

class SerialCode : public ConfiguredTest
{
protected:
    // Assembles the trial type at index 0, so content needs at least one ST element. Errors thrown
    // by the assembly pass through to the caller.
    QStringList program(const QByteArray &content, const char *system = "ADWINPRO", int version = 4)
    {
        // The document is kept in the fixture so that the root handed to the assembly stays alive.
        // A second call in the same test replaces it; the returned lines are plain strings and
        // stay valid.
        m_protocol = loadXml(documentWith(content));
        return assemble(m_protocol->root(), 0, configurationFor(QLatin1String(system), version));
    }

    std::unique_ptr<ProtocolDocument> m_protocol;
};

} // namespace

// The golden file pins the exact text, and the compile check shows that this text is also accepted
// as a program. The counts compare whole lines, so one repeated for a second port would give 2.
TEST_F(SerialCode, EveryDeviceOnAProSystem)
{
    const QStringList lines = program(proPorts());
    expectGolden(lines, QStringLiteral("program-serial-pro.bas"));
    const adbasic::Diagnostics diagnostics = compileProgram(lines);
    EXPECT_TRUE(diagnostics.isEmpty()) << describe(diagnostics);

    // Several ports share the reset, the include and the shared variables.
    EXPECT_EQ(lines.count(QStringLiteral("rs_reset(1)")), 1);
    EXPECT_EQ(lines.count(QStringLiteral("#INCLUDE ADWPEXT.INC")), 1);
    EXPECT_EQ(lines.count(QStringLiteral("DIM frameID AS LONG")), 1);
    EXPECT_EQ(lines.count(QStringLiteral("DIM i AS INTEGER")), 1);
}

TEST_F(SerialCode, IceBirdAndCanOnAGoldIISystem)
{
    const QStringList lines = program(gold2Ports(), "ADWINGOLD II", 5);
    expectGolden(lines, QStringLiteral("program-serial-gold2.bas"));
    const adbasic::Diagnostics diagnostics = compileProgram(lines);
    EXPECT_TRUE(diagnostics.isEmpty()) << describe(diagnostics);
    // The program holds the real directory here, because only expectGolden makes its lines
    // portable. The expected line is therefore expanded the other way, from $RACINE/ to the
    // resource root.
    EXPECT_TRUE(lines.contains(QStringLiteral("#INCLUDE $RACINE/Fonctions/Inf/ConvIEEE754SendICEGold.INC")
                                   .replace(QStringLiteral("$RACINE/"), resourceRoot())));
    // Port 1 traced through: 19200 baud, parity Paire as 1, 7 data bits, 2 stop bits as 2, RS485
    // as 3. Unlike the Pro form, no module number comes before the port number.
    EXPECT_TRUE(lines.contains(QStringLiteral("rs_init(1,19200,1,7,2,3)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("rs_reset()")));
}

// Port 3 has six sensors. Its buffers and loops follow that number, 36 being 6 values for 6
// sensors, while named variables stop at C4. The trial type reads Pol_C4_THETAZ, the last one
// declared.
TEST_F(SerialCode, PolhemusWithSixSensorsLoopsToSixButDeclaresFour)
{
    const QStringList lines = program(proPorts());
    EXPECT_TRUE(lines.contains(QStringLiteral("DIM coordonnees_fifo[36] as FLOAT")));
    EXPECT_TRUE(lines.contains(QStringLiteral("FOR i=1 TO 6")));
    EXPECT_TRUE(lines.contains(QStringLiteral("       FOR compteur_de_boucle_1=1 TO 6")));
    EXPECT_TRUE(lines.contains(QStringLiteral("DIM Pol_C4_THETAZ AS FLOAT")));
    EXPECT_FALSE(lines.contains(QStringLiteral("DIM Pol_C5_X AS FLOAT")));
    // A frame of six sensors does not fit the 109 bytes of four.
    EXPECT_TRUE(lines.contains(QStringLiteral("DIM Tampon_ps_3[164] as SHORT")));
}

// Both modes are in one program, so the port number inside each expected line is what ties it to
// port 3 or port 6.
TEST_F(SerialCode, PolhemusModes)
{
    const QStringList lines = program(proPorts());
    // Port 3 runs continuously: started in LOWINIT, stopped in FINISH, never asked.
    EXPECT_TRUE(lines.contains(QStringLiteral("error=write_fifo(1,3,67) 'C        : mode continu")));
    EXPECT_TRUE(lines.contains(QStringLiteral("error=write_fifo(1,3,99)  'c : fin mode continu")));
    EXPECT_FALSE(lines.contains(QStringLiteral("        error=write_fifo(1,3,80)'P : mode à la demande")));
    EXPECT_TRUE(lines.contains(
        QStringLiteral("     ACQUISITION_POLHEMUS_PORTSERIE_3=ACQUISITION_POLHEMUS_PORTSERIE_3 + 1'Mode continue")));
    // Port 6 is asked at each reading, one reading every period of the port.
    EXPECT_FALSE(lines.contains(QStringLiteral("error=write_fifo(1,6,67) 'C        : mode continu")));
    // The + 50 below matches the port's 20 Hz, whose period is 50 ms. In continuous mode the same
    // counter moves by 1.
    EXPECT_TRUE(lines.contains(QStringLiteral("        error=write_fifo(1,6,80)'P : mode à la demande")));
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "     ACQUISITION_POLHEMUS_PORTSERIE_6=ACQUISITION_POLHEMUS_PORTSERIE_6 + 50'Mode à la demande")));
}

// One leading value and three coordinates per marker make 1 + 3 x 3 = 10 values. The counter is
// one past the last when the frame is complete, hence 11. The X of marker 2 follows the leading
// value and marker 1: 1 + 3 + 1 = 5.
TEST_F(SerialCode, CodamotionWithThreeMarkers)
{
    const QStringList lines = program(proPorts());
    EXPECT_TRUE(lines.contains(QStringLiteral("DIM Coda_values[10] AS LONG")));
    EXPECT_TRUE(lines.contains(QStringLiteral("        IF(Coda_valuesCounter = 11) THEN")));
    EXPECT_TRUE(lines.contains(QStringLiteral("          Coda_C2_X = Coda_values[5]/100.0")));
}

// The version picks the routine's name and the system picks its arguments: the Gold II call lacks
// the leading 1 of the Pro calls.
TEST_F(SerialCode, CanReadsMessagesByAdbasicVersion)
{
    EXPECT_TRUE(program(proPorts(), "ADWINPRO", 4).contains(QStringLiteral("IF (READ_MSG(1,1,2) = 2) THEN")));
    EXPECT_TRUE(program(proPorts(), "ADWINPRO", 5).contains(QStringLiteral("IF (READ_MSG_CON(1,1,2) = 2) THEN")));
    EXPECT_TRUE(program(gold2Ports(), "ADWINGOLD II", 5).contains(QStringLiteral("IF (READ_MSG_CON(1,2) = 2) THEN")));
}

TEST_F(SerialCode, NextReadingCountersAreLong)
{
    const QStringList lines = program(proPorts());
    for (const char *counter : {"DIM ACQUISITION_POLHEMUS_PORTSERIE_3 AS LONG", "DIM ACQUISITION_FOB_PORTSERIE_4 AS LONG",
                                "DIM acquisition_SUMMA_2 AS LONG"})
        EXPECT_TRUE(lines.contains(QLatin1String(counter))) << counter;
}

// Compares against the same program without a port, so any additional line from this device fails
// the final equality.
TEST_F(SerialCode, ABergerLahrPortAddsOnlyTheSystemInclude)
{
    const QStringList empty = program("<ST NOM=\"T\" />");
    QStringList lines = program(port(8, "Moteur", "BERGERLAHR", Serial9600) + "<ST NOM=\"T\" />");
    // What any serial port adds: the time base of the sensors' time stamps.
    lines.removeOne(QStringLiteral("DIM IN_TIMER AS LONG"));
    lines.removeOne(QStringLiteral("IN_TIMER = READ_TIMER()"));
    // This removal is checked, because the include has to be there. removeOne takes out a single
    // occurrence, so a repeated line would still show up in the comparison.
    EXPECT_TRUE(lines.removeOne(QStringLiteral("#INCLUDE ADWPEXT.INC")));
    EXPECT_EQ(lines, empty);
}

TEST_F(SerialCode, TheTabletUsesTheProFormOnAnySystemAsTheCompilerThenSays)
{
    const QStringList lines = program(port(2, "Tab", "SummaGrid IV", Serial9600) + "<ST NOM=\"T\" />", "ADWINGOLD II", 5);
    // Module 1, port 2, 9600 baud, then parity 0, 8 data bits, stop bits 0 and handshake 0: seven
    // arguments.
    EXPECT_TRUE(lines.contains(QStringLiteral("rs_init(1,2,9600,0,8,0,0)")));
    // The Gold II serial routines take no module number: the stand-in says so
    // before the program reaches the laboratory.
    const adbasic::Diagnostics diagnostics = compileProgram(lines);
    // Looks for one exact message among the diagnostics, as the program may give others besides.
    const bool reported = std::any_of(diagnostics.begin(), diagnostics.end(), [](const adbasic::Diagnostic &d) {
        return d.message == QStringLiteral("la routine \"rs_init\" attend 6 argument(s), 7 donné(s)");
    });
    EXPECT_TRUE(reported) << describe(diagnostics);
}

// PARITE "Marque" is the value without a code. The full message is compared, so it must name the
// port, its label, the setting, the refused value and the trial type.
TEST_F(SerialCode, APortSettingWithoutACodeIsRefused)
{
    try {
        program(port(1, "Ice", "ICE", R"x(BAUDRATE="9600" NBBITDATA="8" NBBITSTOP="1" PARITE="Marque" FLUX="RS485" FREQUENCE="10" NBCAPTEURS="1")x")
                + "<ST NOM=\"T\" />");
        // Reached only when the assembly did not throw.
        ADD_FAILURE();
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Le port série 1 (\"Ice\") a la parité \"Marque\", qui n'a pas de code "
                                                  "pour l'initialisation du port : choisissez une valeur de la liste. "
                                                  "(séquence type \"T\")"));
    }
}
