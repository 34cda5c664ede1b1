// Channel changes on documents that make them fail half-way, or that repeat
// channel names: every change is all-or-nothing, and only what it concerns
// is expanded again.

#include "support/TestDocument.h"

#include "hardware/ChannelOperations.h"
#include "hardware/edits/ChannelEdits.h"
#include "hardware/edits/SerialPortEdits.h"

#include <functional>

using namespace tavilo;
using namespace tavilo::document;
using namespace tavilo::edits;
using namespace tavilo::hardware;
using testsupport::documentWith;
using testsupport::loadXml;

namespace {

const QByteArray kBlockOpen =
    R"(<BLOC NOM="BLOC - NORMAL" GENRE="NORMAL" PARAM1="" PARAM2="" PARAM3="" ADBASICCODE1="" ADBASICCODE2="" DELPHICODE1="" DELPHICODE2="">)";

// The first trial type expands fine; the second sends Force, Led and a
// channel of the sensor on port 2 to an ICE unit on port 1, which the
// document does not declare: its expansion fails whenever it is expanded
// again.
const QByteArray kFailingSecond = R"xml(
  <EAN NOM="Force" FE="1000" GAIN="1" NUMERO="1" UNITE="N" AMIN="-10" AMAX="10" UMIN="-50" UMAX="50" TAILLETAMPON="1000" />
  <SNUM NOM="Led" NUMERO="17" TAILLETAMPON="1000" />
  <CANINT NOM="A" GENRE="PUR" FENUMPAR="1000" TAILLE="1" FORMAT="Flottant" PROPAG="0" VALEUR="0" TAILLETAMPON="1000" />
  <PSERIE NUMERO="2" NOM="PS2" SYSTEME="Polhemus" BAUDRATE="115200" NBBITDATA="8" NBBITSTOP="1" PARITE="Sans"
          FLUX="RS485" MODE="Continu (120,60,40,30 Hz)" FREQUENCE="120" NBCAPTEURS="1" TAILLETAMPON="200" />
  <ST NOM="T1">)xml" + kBlockOpen + R"xml(
      <FONCTION GENRE="T" TITRE="Filtre" FICHIER="GainOffset" DUREE="0">
        <ENTREE NOM="Force" /><SORTIE NOM="A" /><PARAM NOM="1" /><PARAM NOM="0" /><ADBASIC /><PASCAL />
      </FONCTION>
      <FONCTION GENRE="A" TITRE="Led" FICHIER="SortieNum" DUREE="0"><SORTIE NOM="Led" /><PARAM NOM="1" /><ADBASIC /><PASCAL /></FONCTION>
    </BLOC>
  </ST>
  <ST NOM="T2">)xml" + kBlockOpen + R"xml(
      <FONCTION GENRE="A" TITRE="Ice" FICHIER="Transfert_Ice" DUREE="0">
        <SORTIE NOM="Force" /><SORTIE NOM="Led" /><SORTIE NOM="PS2_TEMPS" /><PARAM NOM="1" /><ADBASIC /><PASCAL />
      </FONCTION>
    </BLOC>
  </ST>)xml";

class ChannelEditSafety : public testsupport::ConfiguredTest
{
protected:
    void SetUp() override
    {
        ConfiguredTest::SetUp();
        protocol = loadXml(documentWith(kFailingSecond));
        protocol->setModified(false);
    }

    TXMLROOTType root() const { return protocol->root(); }

    std::unique_ptr<ProtocolDocument> protocol;
};

SerialPortSettings birdOn(const QString &name)
{
    SerialPortSettings s;
    s.name = name;
    s.deviceType = QStringLiteral("Bird");
    s.mode = QStringLiteral("A la demande");
    s.frequency = 100;
    return s;
}

} // namespace

TEST_F(ChannelEditSafety, AChangeThatFailsHalfWayLeavesTheDocumentAsItWas)
{
    const std::function<void()> changes[] = {
        [&] { addChannel(root(), AnalogInputSettings{QStringLiteral("EAN2"), 1000, 1, 2, QStringLiteral("V")}, configuration()); },
        [&] { modifyChannel(root(), 0, AnalogInputSettings{QStringLiteral("Effort"), 500, 1, 1, QStringLiteral("N")}, configuration()); },
        [&] { deleteChannel(root(), ChannelKind::AnalogInput, 0, configuration()); },
        [&] { setDigitalFrequency(root(), 500, configuration()); },
        [&] { applySerialPort(root(), 2, birdOn(QStringLiteral("B2")), configuration()); },
        [&] { releaseSerialPort(root(), 2, configuration()); },
    };
    const QByteArray before = protocol->serialize();
    int index = 0;
    for (const auto &change : changes) {
        SCOPED_TRACE(index++);
        EXPECT_THROW(change(), Error);
        EXPECT_EQ(protocol->serialize(), before);
        EXPECT_FALSE(protocol->isModified());
    }
}

// The views a page holds on elements the failed change did not remove stay
// valid: the restore gives them back their content in place.
TEST_F(ChannelEditSafety, ViewsOfTheDocumentSurviveTheRestore)
{
    const TXMLFONCTIONType filter = root().ST().Items(0).BLOC().Items(0).FONCTION().Items(0);
    EXPECT_THROW(modifyChannel(root(), 0, AnalogInputSettings{QStringLiteral("Effort"), 500, 1, 1, QStringLiteral("N")},
                               configuration()),
                 Error);
    EXPECT_EQ(filter.ENTREE().Items(0).NOM(), QStringLiteral("Force"));
    EXPECT_EQ(filter, root().ST().Items(0).BLOC().Items(0).FONCTION().Items(0));
}

// Two channels of one name (allowed in stored documents), or the rows of a
// Bird port with two sensors, must not make a change of another channel
// believe that data indices moved: the trial types it does not concern keep
// their stored code and their recording entries.
TEST_F(ChannelEditSafety, RepeatedNamesDoNotExpandUntouchedTrialTypes)
{
    const QByteArray untouched = R"xml(
  <ST NOM="Autre">)xml" + kBlockOpen + R"xml(
      <FONCTION GENRE="A" TITRE="Transfert" FICHIER="Transfert" DUREE="0"><SORTIE NOM="Z" /><ADBASIC><CODE TEXT="code d'origine" /></ADBASIC><PASCAL /></FONCTION>
    </BLOC>
    <LISTECANAUXENREG NOMCANAL="Z" /><LISTECANAUXENREG NOMCANAL="Ancien" />
  </ST>)xml";
    const QByteArray channels[] = {
        R"xml(<EAN NOM="X" FE="1000" GAIN="1" NUMERO="1" UNITE="V" AMIN="-10" AMAX="10" UMIN="-10" UMAX="10" TAILLETAMPON="1000" />
              <EAN NOM="X" FE="1000" GAIN="1" NUMERO="2" UNITE="V" AMIN="-10" AMAX="10" UMIN="-10" UMAX="10" TAILLETAMPON="1000" />)xml",
        R"xml(<PSERIE NUMERO="1" NOM="B" SYSTEME="Bird" BAUDRATE="115200" NBBITDATA="8" NBBITSTOP="1" PARITE="Sans"
                FLUX="RS485" MODE="A la demande" FREQUENCE="100" NBCAPTEURS="2" TAILLETAMPON="1000" />)xml",
    };
    for (const QByteArray &declared : channels) {
        auto document = loadXml(documentWith(
            declared + R"xml(<SAN NOM="Son" FE="1000" NUMERO="1" TAILLETAMPON="1000" />
                             <CANINT NOM="Z" GENRE="PUR" FENUMPAR="1000" TAILLE="1" FORMAT="Flottant" PROPAG="0" VALEUR="0" TAILLETAMPON="1000" />)xml"
            + untouched));
        const TXMLROOTType root = document->root();
        modifyChannel(root, 0, AnalogOutputSettings{QStringLiteral("Son"), 500, 1}, configuration());
        const TXMLSTType other = root.ST().Items(0);
        EXPECT_EQ(other.LISTECANAUXENREG().Count(), 2);
        EXPECT_EQ(other.BLOC().Items(0).FONCTION().Items(0).ADBASIC().lines(CodeSection::CODE),
                  QStringList{QStringLiteral("code d'origine")});
    }
}

// The names the channel dialog would refuse are refused from any caller:
// they become identifiers of the generated code.
TEST_F(ChannelEditSafety, NamesTheDialogWouldRefuseAreRefused)
{
    const QByteArray before = protocol->serialize();
    for (const QString &name : {QStringLiteral("9abc"), QStringLiteral("a b"), QStringLiteral(" "), QStringLiteral("a;b"),
                                QStringLiteral("a\x01"), QStringLiteral("Réponse"), QString(33, u'x')}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_THROW(modifyChannel(root(), 0, AnalogInputSettings{name, 1000, 1, 1, QStringLiteral("N")}, configuration()),
                     Error);
        EXPECT_THROW(addChannel(root(), AnalogOutputSettings{name, 1000, 1}, configuration()), Error);
        EXPECT_THROW(applySerialPort(root(), 1, birdOn(name), configuration()), Error);
        EXPECT_EQ(protocol->serialize(), before);
    }
    EXPECT_NO_THROW(checkChannelName(QString(32, u'x')));
    EXPECT_NO_THROW(checkChannelName(QStringLiteral("_a.1")));
}
