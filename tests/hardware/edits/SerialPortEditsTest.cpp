// Applying and releasing a serial port: the element written whole, derived
// names following the sensor, and the other port's data indices.

#include "support/TestDocument.h"

#include "hardware/SerialPortOperations.h"
#include "hardware/edits/SerialPortEdits.h"

using namespace tavilo;
using namespace tavilo::document;
using namespace tavilo::edits;
using namespace tavilo::hardware;
using testsupport::documentWith;
using testsupport::loadXml;

namespace {

// Two ports of different types. PS1 is written first, so its seven rows (six axes of one sensor,
// plus the time) come before those of SG. One transfer mixes channels of both ports, which makes
// the data indices of each visible in the same code. The buffer size of 200 and the frequency of
// 120 differ from what the tests apply, so a value left over from the old port stands out.
const QByteArray kPorts = R"xml(
  <PSERIE NUMERO="1" NOM="PS1" SYSTEME="Polhemus" BAUDRATE="115200" NBBITDATA="8" NBBITSTOP="1" PARITE="Sans"
          FLUX="RS485" MODE="Continu (120,60,40,30 Hz)" FREQUENCE="120" NBCAPTEURS="1" TAILLETAMPON="200" />
  <PSERIE NUMERO="2" NOM="SG" SYSTEME="SummaGrid IV" BAUDRATE="19200" NBBITDATA="8" NBBITSTOP="1" PARITE="Sans"
          FLUX="RS485" MODE="A la demande" FREQUENCE="100" NBCAPTEURS="1" TAILLETAMPON="1000" />
  <ST NOM="T">
    <BLOC NOM="BLOC - NORMAL" GENRE="NORMAL" PARAM1="" PARAM2="" PARAM3="" ADBASICCODE1="" ADBASICCODE2="" DELPHICODE1="" DELPHICODE2="">
      <FONCTION GENRE="A" TITRE="Transfert" FICHIER="Transfert" DUREE="0">
        <SORTIE NOM="PS1_C1_X" /><SORTIE NOM="PS1_C1_Y" /><SORTIE NOM="PS1_TEMPS" /><SORTIE NOM="SG_X" />
        <ADBASIC /><PASCAL />
      </FONCTION>
    </BLOC>
    <LISTECANAUXENREG NOMCANAL="PS1_C1_X" /><LISTECANAUXENREG NOMCANAL="PS1_TEMPS" /><LISTECANAUXENREG NOMCANAL="SG_X" />
    <GRAPHES GENRE="Y=f(X)" TEMPSVISU="1" ECHELLEYAUTO="1" YMIN="0" YMAX="1" ECHELLEXAUTO="1" XMIN="0" XMAX="1">
      <COURBES NOMCANALORDO="PS1_C1_Y" NOMCANALABSC="PS1_C1_X" COLOR="1" />
    </GRAPHES>
  </ST>)xml";

// Fills only what the tests vary and leaves the other fields as the structure initializes them.
SerialPortSettings polhemus(const QString &name, int sensors)
{
    SerialPortSettings s;
    s.name = name;
    s.deviceType = QStringLiteral("Polhemus");
    s.sensorCount = sensors;
    s.frequency = 60;
    return s;
}

class SerialPortOperations : public testsupport::ConfiguredTest
{
protected:
    void SetUp() override
    {
        ConfiguredTest::SetUp();
        protocol = loadXml(documentWith(kPorts));
    }

    TXMLROOTType root() const { return protocol->root(); }
    TXMLSTType trialType() const { return root().ST().Items(0); }
    QStringList recorded() const
    {
        QStringList names;
        for (const auto item : trialType().LISTECANAUXENREG())
            names << item.NOMCANAL();
        return names;
    }
    // Declarations of the transfer function, where each bound channel gets a #DEFINE with its data
    // index. They are empty until an operation expands the function.
    QString transferDeclarations() const
    {
        return trialType().BLOC().Items(0).FONCTION().Items(0).ADBASIC().lines(CodeSection::VAR).join(u'|');
    }

    std::unique_ptr<ProtocolDocument> protocol;
};

} // namespace

TEST_F(SerialPortOperations, ApplyingWritesTheWholePortAndRenamesItsChannels)
{
    // Changes the name and the number of sensors at once. The old channel names have to be derived
    // from the former port before it is replaced, or the references to PS1 could no longer be
    // found.
    applySerialPort(root(), 1, polhemus(QStringLiteral("HEAD"), 2), configuration());

    ASSERT_EQ(root().PSERIE().Count(), 2);
    // The port is number 1 but now stands at index 1, after port 2: applying removes the old
    // element and adds a new one at the end. Ports must therefore be looked up by NUMERO and not
    // by position.
    const TXMLPSERIEType port = root().PSERIE().Items(1);
    EXPECT_EQ(port.NUMERO(), 1);
    EXPECT_EQ(port.NOM(), QStringLiteral("HEAD"));
    EXPECT_EQ(port.SYSTEME(), QStringLiteral("Polhemus"));
    EXPECT_EQ(port.BAUDRATE(), 115200);
    EXPECT_EQ(port.NBBITSTOP(), 1);
    EXPECT_EQ(port.FLUX(), QStringLiteral("no handshake (DTR/DSR)"));
    EXPECT_EQ(port.FREQUENCE(), 60);
    EXPECT_EQ(port.NBCAPTEURS(), 2);
    EXPECT_EQ(port.TAILLETAMPON(), 1000) << "the former buffer size is not carried over";

    // The suffixes are kept and only the prefix changes. SG_X belongs to the other port and stays.
    EXPECT_EQ(recorded(), (QStringList{"HEAD_C1_X", "HEAD_TEMPS", "SG_X"}));
    const TXMLListeCourbesType curve = trialType().GRAPHES().Items(0).COURBES().Items(0);
    // One change per graph and name: the ordinate for _C1_Y, the abscissa
    // for _C1_X.
    EXPECT_EQ(curve.NOMCANALORDO(), QStringLiteral("HEAD_C1_Y"));
    EXPECT_EQ(curve.NOMCANALABSC(), QStringLiteral("HEAD_C1_X"));
}

TEST_F(SerialPortOperations, ThePortWrittenLastMovesTheOtherPortsDataIndices)
{
    // SummaGrid rows follow the seven Polhemus rows at first...
    applySerialPort(root(), 2, serialPortSettings(root(), 2).value(), configuration());
    ASSERT_TRUE(transferDeclarations().contains(QStringLiteral("#DEFINE SG_X_TAB DATA_8")))
        << transferDeclarations().toStdString();
    // ...and come first once port 1 is written again after them.
    applySerialPort(root(), 1, polhemus(QStringLiteral("PS1"), 1), configuration());
    EXPECT_TRUE(transferDeclarations().contains(QStringLiteral("#DEFINE SG_X_TAB DATA_1")));
    // SG now fills indices 1 to 6, so the first Polhemus row gets 7. The names have not changed,
    // yet every index in the stored code has, which is why writing one port must also expand code
    // that uses the other.
    EXPECT_TRUE(transferDeclarations().contains(QStringLiteral("#DEFINE PS1_C1_X_TAB DATA_7")));
    EXPECT_EQ(recorded(), (QStringList{"PS1_C1_X", "PS1_TEMPS", "SG_X"}));
}

TEST_F(SerialPortOperations, InvalidSettingsKeepTheFormerPort)
{
    SerialPortSettings settings = polhemus(QStringLiteral("HEAD"), 1);
    settings.frequency = 0;
    EXPECT_THROW(applySerialPort(root(), 1, settings, configuration()), Error);
    // Four sensors are the most this device can have, so 5 is the first count refused. The call
    // after it has valid settings but a port number other than 1 or 2.
    settings = polhemus(QStringLiteral("HEAD"), 5);
    EXPECT_THROW(applySerialPort(root(), 1, settings, configuration()), Error);
    EXPECT_THROW(applySerialPort(root(), 3, polhemus(QStringLiteral("HEAD"), 1), configuration()), Error);
    // Being still at index 0 is part of the check, because a port that had been written again
    // would have moved to the end.
    EXPECT_EQ(root().PSERIE().Items(0).NOM(), QStringLiteral("PS1"));
    EXPECT_EQ(recorded().first(), QStringLiteral("PS1_C1_X"));
}

TEST_F(SerialPortOperations, ReleasingAPortRemovesEveryReferenceToItsChannels)
{
    // Three of the four transferred channels belong to this port. Their outputs, list entries and
    // curve are all removed, while those of SG have to stay.
    releaseSerialPort(root(), 1, configuration());
    ASSERT_EQ(root().PSERIE().Count(), 1);
    EXPECT_EQ(recorded(), QStringList{"SG_X"});
    // Its only curve went, and the transfer expanded again drops the empty graph.
    EXPECT_EQ(trialType().GRAPHES().Count(), 0);
    // The transfer of what is left uses the indices the remaining port has now.
    EXPECT_EQ(transferDeclarations().count(QStringLiteral("#DEFINE")), 1);
    EXPECT_TRUE(transferDeclarations().contains(QStringLiteral("#DEFINE SG_X_TAB DATA_1")));

    releaseSerialPort(root(), 1, configuration()); // not used any more: nothing happens
    EXPECT_EQ(root().PSERIE().Count(), 1);
    // The settings of an unused port are an empty optional, so callers have to test the result
    // before they read it.
    EXPECT_FALSE(serialPortSettings(root(), 1));
}
