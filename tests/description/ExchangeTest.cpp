// The exchange document and the call of a function library: what a library
// receives, the real load-and-call path with libraries built for these
// tests, and the read-back that changes the function completely or not at
// all.

#include "DescriptionFixture.h"

#include "description/FunctionLibraries.h"
#include "description/Functions.h"
#include "description/Regeneration.h"
#include "description/TrialTypes.h"
#include "description/XMLClassesEchanges.h"
#include "document/XmlFragment.h"
#include "platform/Paths.h"

#include <QCoreApplication>

#include <sstream>

using namespace tavilo;
using namespace tavilo::description;
using namespace tavilo::document;

namespace {

// Every kind of channel: analog and digital in and out, a plain internal
// channel, an internal array of three, a serial sensor.
const QByteArray kAllKinds = R"xml(
<EAN NOM="Force" FE="1000" GAIN="1" NUMERO="1" UNITE="N" AMIN="-10" AMAX="10" UMIN="-10" UMAX="10" TAILLETAMPON="1000" />
<SAN NOM="Consigne" FE="1000" NUMERO="1" TAILLETAMPON="1000" />
<ENUM NOM="Bouton" NUMERO="1" TAILLETAMPON="1000" />
<SNUM NOM="Led" NUMERO="17" TAILLETAMPON="1000" />
<CANINT NOM="Seuil" GENRE="PARAMETRE" FENUMPAR="1" TAILLE="1" FORMAT="Flottant" PROPAG="0" VALEUR="0" TAILLETAMPON="1000" />
<CANINT NOM="PUR" GENRE="PUR" FENUMPAR="1000" TAILLE="3" FORMAT="Entier" PROPAG="0" VALEUR="0" TAILLETAMPON="1000" />
<PSERIE NUMERO="2" NOM="SG" SYSTEME="SummaGrid IV" BAUDRATE="19200" NBBITDATA="8" NBBITSTOP="1" PARITE="Sans"
        FLUX="RS485" MODE="A la demande" FREQUENCE="100" NBCAPTEURS="1" TAILLETAMPON="1000" />
<ST NOM="A" FULLSCREEN="0" STATUSBAR="1">
  <BLOC NOM="BLOC - NORMAL" GENRE="NORMAL" PARAM1="" PARAM2="" PARAM3="" ADBASICCODE1="" ADBASICCODE2="" DELPHICODE1="" DELPHICODE2="">
    <FONCTION GENRE="T" TITRE="Filtré &amp; co" FICHIER="GainOffset" DUREE="0"><ENTREE NOM="Force" /><SORTIE NOM="Seuil" /><PARAM NOM="2" /><PARAM NOM="0" /><ADBASIC><CODE TEXT="Seuil = Force * (2) + (0)" /></ADBASIC><PASCAL /></FONCTION>
    <FONCTION GENRE="A" TITRE="envoi" FICHIER="Transfert" DUREE="0"><SORTIE NOM="Force" /><SORTIE NOM="" /><ADBASIC /><PASCAL /></FONCTION>
    <BLOC NOM="BLOC - NORMAL" GENRE="NORMAL" PARAM1="" PARAM2="" PARAM3="" ADBASICCODE1="" ADBASICCODE2="" DELPHICODE1="" DELPHICODE2="">
      <FONCTION GENRE="A" TITRE="autre envoi" FICHIER="Transfert" DUREE="0"><SORTIE NOM="PUR[2]" /><ADBASIC /><PASCAL /></FONCTION>
    </BLOC>
  </BLOC>
</ST>
<ST NOM="B" FULLSCREEN="0" STATUSBAR="1">
  <BLOC NOM="BLOC - NORMAL" GENRE="NORMAL" PARAM1="" PARAM2="" PARAM3="" ADBASICCODE1="" ADBASICCODE2="" DELPHICODE1="" DELPHICODE2="">
    <FONCTION GENRE="A" TITRE="envoi de B" FICHIER="Transfert" DUREE="0"><SORTIE NOM="Led" /><ADBASIC /><PASCAL /></FONCTION>
  </BLOC>
</ST>
)xml";

// Prints the node and its whole subtree with pugixml's default formatting, so that comparing two
// results as strings shows a changed attribute, child or order anywhere below the node.
QString serialized(const XmlNode &node)
{
    std::ostringstream text;
    node.dom().print(text);
    return QString::fromStdString(text.str());
}

// Each test gets a fresh protocol document built from kAllKinds, and three library directories
// under manips(). The test libraries are copied there because callFunctionLibrary looks them up by
// path. What the library received comes back through properties of qApp, which outlives the tests
// and so has to be reset for each one.
class Exchange : public testsupport::DescriptionTest
{
protected:
    static void SetUpTestSuite()
    {
        // Qt allows one application object per process, so one that already exists is kept.
        if (!QCoreApplication::instance()) {
            // QCoreApplication keeps references to argc and argv for its whole life, so both need
            // static storage; locals would dangle as soon as this function returned.
            static int argc = 1;
            static char name[] = "tavilo_description_exchange_tests";
            static char *argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
    }

    void SetUp() override
    {
        DescriptionTest::SetUp();
        m_protocol = testsupport::loadXml(testsupport::documentWith(kAllKinds));
        // The three paths end with a slash because file names are appended to them directly, here,
        // in the expected messages and in the test library itself.
        m_places = {manips() + QStringLiteral("Actions/"), manips() + QStringLiteral("Traitements/"),
                    manips() + QStringLiteral("Fonctions/")};
        for (const QString &directory : {m_places.actions, m_places.traitements, m_places.functions})
            QDir().mkpath(directory);
        const QString suffix = platform::sharedLibrarySuffix();
        for (const char *library : {"Reecriture", "SansPoint"}) {
            const QString file = QLatin1String(library) + suffix;
            // A fatal failure in SetUp makes GoogleTest skip the test body, so a library that
            // could not be copied is not mistaken for a failed call.
            ASSERT_TRUE(QFile::copy(QStringLiteral(TAVILO_TEST_LIBRARIES_DIR) + file, m_places.actions + file));
        }
        // The same library under Traitements lets a function of GENRE T be called without changing
        // its kind.
        QFile::copy(m_places.actions + QStringLiteral("Reecriture") + suffix,
                    m_places.traitements + QStringLiteral("Reecriture") + suffix);
        // Setting an invalid QVariant removes a dynamic property. Without this, the count and the
        // mode of the previous test would leak into the next; after it, calls() starts at 0 and an
        // unset mode reads as the empty string, which selects the known rewrite.
        for (const char *property : {"appelsReecriture", "applicationRecue", "repertoireRecu", "modeReecriture"})
            qApp->setProperty(property, QVariant());
    }

    TXMLROOTType root() const { return m_protocol->root(); }
    TXMLSTType trialType(int i = 0) const { return root().ST().Items(i); }
    // The address is the block path, a colon and the function's place, counted from 1: "1:2" is
    // the second function of the first block, the Transfert that sends Force. The trial type index
    // st counts from 0.
    TXMLFONCTIONType function(const char *address, int st = 0) const
    {
        return functionAt(trialType(st), QLatin1String(address));
    }
    hardware::TInfoCanaux table() { return channelTable(root(), configuration()); }

    // Calls through the real path; the error message, empty on success.
    QString call(TXMLFONCTIONType f, const QString &library)
    {
        try {
            // The boolean result is dropped here, so a cancelled dialog and an applied rewrite
            // both give the empty string. A test that must tell them apart calls
            // callFunctionLibrary itself.
            callFunctionLibrary(f, library, m_places, table(), qApp);
        } catch (const Error &error) {
            // An Error alone becomes text; an exception of an unrelated type goes through and
            // fails the test.
            return error.message();
        }
        return {};
    }

    // Also called with the SORTIE and PARAM lists, so those must stay usable as a
    // TXMLENTREETypeList.
    static QStringList names(const TXMLENTREETypeList &list)
    {
        QStringList result;
        for (const TXMLENTREEType item : list)
            result << item.NOM();
        return result;
    }

    // Gives the element names in document order, which is how the tests see that the bindings
    // stand before ADBASIC and PASCAL.
    static QStringList childNames(const XmlNode &node)
    {
        QStringList result;
        for (pugi::xml_node child = node.dom().first_child(); child; child = child.next_sibling())
            result << QString::fromUtf8(child.name());
        return result;
    }

    // Gives one "NOM=SORTE" entry per CANAL in document order, such as "Led=SNUM", by parsing the
    // bytes again as a library would.
    QStringList canalNames(const QByteArray &document) const
    {
        pugi::xml_document exchange;
        // GoogleTest's fatal assertions need a function returning void, hence EXPECT. After a
        // failed parse the loop finds no CANAL or a partial list, and the failure is already
        // recorded.
        EXPECT_TRUE(exchange.load_buffer(document.constData(), size_t(document.size())));
        QStringList result;
        for (pugi::xml_node c = exchange.child("ROOT").child("CANAL"); c; c = c.next_sibling("CANAL"))
            result << QString::fromUtf8(c.attribute("NOM").value()) + u'=' + QString::fromUtf8(c.attribute("SORTE").value());
        return result;
    }

    // A property that was not set converts to 0, so 0 means that the rewriting library has not run
    // in this test.
    int calls() const { return qApp->property("appelsReecriture").toInt(); }

    // Owns the document that the handles from root(), trialType() and function() point into; they
    // must not be used after it is gone.
    std::unique_ptr<ProtocolDocument> m_protocol;
    LibraryPlaces m_places;
};

// ---------------------------------------------------------------- the document

TEST_F(Exchange, TheDocumentCopiesTheFunctionAndListsEveryChannelWithItsKind)
{
    // EAN, SAN, ENUM, SNUM, CANINT, the array row and its three elements,
    // the six values of the serial sensor as PSERIE whatever their type.
    EXPECT_EQ(exchangeDocument(function("1:1"), QStringLiteral("GainOffset"), table()),
              golden(QStringLiteral("exchange-gainoffset.xml")));
}

// The library name is put into the copy alone. The function in the protocol keeps "GainOffset",
// because an assignment takes effect at the read-back and may still be cancelled.
TEST_F(Exchange, TheCopyCarriesTheLibraryAboutToBeCalled)
{
    const QByteArray document = exchangeDocument(function("1:1"), QStringLiteral("Seuil"), table());
    EXPECT_TRUE(document.contains("FICHIER=\"Seuil\""));
    EXPECT_EQ(function("1:1").FICHIER(), "GainOffset");
}

// The table has 15 rows: five single channels, PUR with its three elements, and six values of the
// serial sensor. Taking out Force and PUR[2] leaves the 13 expected. The row PUR stays although
// one of its elements is sent, and the empty SORTIE of the Transfert excludes nothing.
TEST_F(Exchange, ATransfertIsNotOfferedTheChannelsItsTrialTypeAlreadySends)
{
    // Force (by itself), PUR[2] (by another Transfert of the trial type, in a
    // sub-block) are left out; Led, sent in another trial type, stays.
    // Internal rows are plain CANINT, array and elements alike.
    const QStringList expected{
        "Consigne=SAN",     "Bouton=ENUM",      "Led=SNUM",         "Seuil=CANINT",     "PUR=CANINT",
        "PUR[1]=CANINT",    "PUR[3]=CANINT",    "SG_X=PSERIE",      "SG_Y=PSERIE",      "SG_BOUTON1=PSERIE",
        "SG_BOUTON2=PSERIE", "SG_BOUTON3=PSERIE", "SG_TEMPS=PSERIE"};
    EXPECT_EQ(canalNames(exchangeDocument(function("1:2"), TransferFunction, table())), expected);
    // A function being assigned Transfert is offered the same channels.
    EXPECT_EQ(canalNames(exchangeDocument(function("1:1"), TransferFunction, table())), expected);
}

// ---------------------------------------------------------------- read-back

TEST_F(Exchange, AReadBackIsCheckedCompletelyAndNamesTheFileAndTheProblem)
{
    // Each document holds a single fault, so the message can be tied to one check. The empty
    // FICHIER refused here with GENRE T is accepted with GENRE S after the loop: the rule depends
    // on the kind.
    const struct
    {
        const char *document;
        const char *problem;
    } cases[] = {
        {"<ROOT><FONCTION DUREE=\"1\"", "XML mal formé"},
        {"<FONCTION DUREE=\"1\" FICHIER=\"x\" GENRE=\"A\" />", "l'élément racine n'est pas ROOT"},
        {"<ROOT><CANAL NOM=\"a\" /></ROOT>", "ROOT ne contient pas d'élément FONCTION"},
        {"<ROOT><FONCTION FICHIER=\"x\" GENRE=\"A\" /></ROOT>", "l'élément FONCTION n'a pas d'attribut DUREE"},
        {"<ROOT><FONCTION DUREE=\"1\" GENRE=\"A\" /></ROOT>", "l'élément FONCTION n'a pas d'attribut FICHIER"},
        {"<ROOT><FONCTION DUREE=\"1\" FICHIER=\"x\" /></ROOT>", "l'élément FONCTION n'a pas d'attribut GENRE"},
        {"<ROOT><FONCTION DUREE=\"1,5s\" FICHIER=\"x\" GENRE=\"A\" /></ROOT>", "DUREE \"1,5s\" n'est pas un nombre réel"},
        {"<ROOT><FONCTION DUREE=\"1\" FICHIER=\"x\" GENRE=\"Z\" /></ROOT>", "GENRE \"Z\" n'est ni A, ni T, ni S"},
        {"<ROOT><FONCTION DUREE=\"1\" FICHIER=\"\" GENRE=\"T\" /></ROOT>", "FICHIER est vide"},
        {"<ROOT><FONCTION DUREE=\"1\" FICHIER=\"../x\" GENRE=\"A\" /></ROOT>", "FICHIER \"../x\" n'est pas un simple nom"},
        {"<ROOT><FONCTION DUREE=\"1\" FICHIER=\"a\\b\" GENRE=\"A\" /></ROOT>", "FICHIER \"a\\b\" n'est pas un simple nom"},
        {"<ROOT><FONCTION DUREE=\"1\" FICHIER=\"x\" GENRE=\"A\"><SORTIE NOM=\"a\" /><SORTIE /></FONCTION></ROOT>",
         "l'élément SORTIE n'a pas d'attribut NOM"},
        // A name the function could not hold would stop the apply halfway.
        {"<ROOT><FONCTION DUREE=\"1\" FICHIER=\"x\" GENRE=\"A\"><ENTREE NOM=\"a\" /><PARAM NOM=\"a&#1;b\" /></FONCTION></ROOT>",
         "l'attribut NOM de l'élément PARAM contient le caractère U+0001"},
    };
    for (const auto &c : cases) {
        // All the cases fail on the same source lines, so the trace is what identifies the
        // document in a failure report.
        SCOPED_TRACE(c.document);
        try {
            parseExchangeDocument(c.document, QStringLiteral("/f/Echange.xml"));
            // Reached when nothing was thrown. It records the failure without leaving the loop, so
            // the remaining documents are still tried.
            ADD_FAILURE() << "accepted";
        } catch (const Error &error) {
            // The start of the message and the problem are checked separately, which leaves the
            // words between them free to change.
            EXPECT_TRUE(error.message().startsWith("Le fichier d'échange \"/f/Echange.xml\"")) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.problem))) << error.message().toStdString();
        }
    }
    // A decimal comma is a real; a Stimulus may come back without a file.
    EXPECT_EQ(parseExchangeDocument("<ROOT><FONCTION DUREE=\"2,5\" FICHIER=\"\" GENRE=\"S\" /></ROOT>", {}).duration,
              2.5);
}

TEST_F(Exchange, ApplyingRebuildsTheBindingsBeforeTheCodeAndKeepsTitleAndCode)
{
    TXMLFONCTIONType f = function("1:1");
    const QString code = serialized(f.ADBASIC());
    // The braces give, in order, the duration, the library, the kind, then the ENTREE, SORTIE and
    // PARAM names.
    applyExchangedFunction(f, {1500, QStringLiteral("Seuil"), QStringLiteral("A"), {QStringLiteral("Bouton")},
                               {QStringLiteral("Led"), QString()}, {QStringLiteral("3")}});
    EXPECT_EQ(f.DUREE(), 1500);
    EXPECT_EQ(f.FICHIER(), "Seuil");
    EXPECT_EQ(f.GENRE(), "A");
    EXPECT_EQ(f.TITRE(), "Filtré & co");
    // The function had one SORTIE and two PARAM and now has two and one. New elements simply
    // appended would stand after PASCAL.
    EXPECT_EQ(childNames(f), QStringList({"ENTREE", "SORTIE", "SORTIE", "PARAM", "ADBASIC", "PASCAL"}));
    // The empty output name is kept as a slot of its own, so the number of outputs survives the
    // read-back.
    EXPECT_EQ(names(f.SORTIE()), QStringList({"Led", ""}));
    // The code is still the one written for GainOffset although FICHIER is now "Seuil": applying
    // does not regenerate it.
    EXPECT_EQ(serialized(f.ADBASIC()), code);
}

// ---------------------------------------------------------------- the call

TEST_F(Exchange, TheLibraryIsCalledOnceWithTheApplicationAndItsRewriteIsApplied)
{
    // Three outputs before, two after: the rewrite keeps the first two
    // channels it was offered.
    TXMLFONCTIONType f = function("1:1");
    f.SORTIE().Add().setNOM(QStringLiteral("Led"));
    f.SORTIE().Add().setNOM(QStringLiteral("Bouton"));
    ASSERT_EQ(f.SORTIE().Count(), 3);

    // The kind chooses the directory searched, Actions for "A" and Traitements for "T", so it has
    // to be set before the call.
    f.setGENRE(QStringLiteral("A"));
    EXPECT_EQ(call(f, QStringLiteral("Reecriture")), "");
    EXPECT_EQ(calls(), 1);
    EXPECT_TRUE(qApp->property("applicationRecue").toBool());
    // The library appends "Echange.xml" straight to this value, so it must arrive with its final
    // slash. The property holding it exists for the time of the call, as the next check confirms.
    EXPECT_EQ(qApp->property("repertoireRecu").toString(), m_places.functions);
    EXPECT_FALSE(qApp->property(FunctionsDirectoryProperty).isValid()) << "the property outlives the call";

    EXPECT_EQ(f.FICHIER(), "Reecriture");
    // The library wrote "12,5" with a decimal comma; the read-back turns it into the number 12.5.
    EXPECT_EQ(f.DUREE(), 12.5);
    // The library also changed TITRE in the exchange file, and the read-back ignores it.
    EXPECT_EQ(f.TITRE(), "Filtré & co");
    EXPECT_EQ(names(f.ENTREE()), QStringList{"Force"});
    // The rewrite takes the first two CANAL elements. Force is among them although a Transfert
    // already sends it, because that filter applies to Transfert and not to this library.
    EXPECT_EQ(names(f.SORTIE()), QStringList({"Force", "Consigne"}));
    EXPECT_EQ(names(f.PARAM()), QStringList({"7", "x y"}));
    EXPECT_EQ(childNames(f), QStringList({"ENTREE", "SORTIE", "SORTIE", "PARAM", "PARAM", "ADBASIC", "PASCAL"}));
    // The exchange file stays where the library found it.
    EXPECT_TRUE(QFileInfo::exists(m_places.functions + ExchangeFileName));
}

TEST_F(Exchange, ATraitementIsLookedForInTheTraitementsDirectory)
{
    // The path is composed from the kind and the name without needing the file: no "Filtre" was
    // copied. It is checked on its own because the library stands in both directories, so a
    // successful call would not show which one was searched.
    EXPECT_EQ(libraryPath(m_places, QStringLiteral("T"), QStringLiteral("Filtre")),
              m_places.traitements + "Filtre" + platform::sharedLibrarySuffix());
    TXMLFONCTIONType f = function("1:1");
    EXPECT_EQ(call(f, QStringLiteral("Reecriture")), "");
    EXPECT_EQ(f.GENRE(), "T");
    EXPECT_EQ(calls(), 1);
}

TEST_F(Exchange, AFailedCallLeavesTheFunctionExactlyAsItWas)
{
    const QString suffix = platform::sharedLibrarySuffix();
    // This file has the right name and place but is not a shared library. It gets the same
    // "introuvable" message as a missing file, unlike a library that loads but cannot be used.
    QFile fake(m_places.actions + QStringLiteral("Faux") + suffix);
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("pas une bibliothèque");
    fake.close();

    TXMLFONCTIONType f = function("1:1");
    f.setGENRE(QStringLiteral("A"));
    // Taken after setGENRE, so that the test's own change does not count as a difference.
    const QString before = serialized(f);
    const struct
    {
        const char *library;
        QString message;
    } cases[] = {
        // Never assigned: the path is the directory followed by the suffix.
        {"", "La DLL suivante est introuvable \"" + m_places.actions + suffix + "\""},
        {"Absente", "La DLL suivante est introuvable \"" + m_places.actions + "Absente" + suffix + "\""},
        {"Faux", "La DLL suivante est introuvable \"" + m_places.actions + "Faux" + suffix + "\""},
        {"SansPoint", "Impossible de charger la DLL \"" + m_places.actions + "SansPoint" + suffix + "\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.library);
        EXPECT_EQ(call(f, QLatin1String(c.library)), c.message);
        EXPECT_EQ(serialized(f), before);
    }
    // None of the four failures reached the rewriting library.
    EXPECT_EQ(calls(), 0);

    // A library whose rewrite is unusable changes nothing either.
    qApp->setProperty("modeReecriture", QStringLiteral("casse"));
    // Here the library does run, hence the count of 1 below, and leaves a truncated document. The
    // function stays intact because the document is parsed and checked before anything is applied.
    EXPECT_TRUE(call(f, QStringLiteral("Reecriture")).contains("XML mal formé"));
    EXPECT_EQ(calls(), 1);
    EXPECT_EQ(serialized(f), before);
}

TEST_F(Exchange, ALibraryNameThatLeavesItsDirectoryIsRefusedBeforeAnythingIsLoaded)
{
    TXMLFONCTIONType f = function("1:1");
    f.setGENRE(QStringLiteral("A"));
    const QString before = serialized(f);
    // These cover a slash, a backslash, a drive colon and a bare "..". The first one leads back to
    // a library that really exists, so accepting it would run the library and show in calls().
    for (const char *name : {"../Actions/Reecriture", "sub/Reecriture", "..\\Reecriture", "C:Reecriture", ".."}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(call(f, QLatin1String(name)).startsWith("Le nom de bibliothèque \"" + QLatin1String(name)));
        EXPECT_EQ(serialized(f), before);
    }
    EXPECT_EQ(calls(), 0);
    // No exchange file either: the name is refused before the document is written.
    EXPECT_FALSE(QFileInfo::exists(m_places.functions + ExchangeFileName));
}

TEST_F(Exchange, ACancelledDialogLeavesTheFunctionByteForByte)
{
    // An assignment cancelled in the library's dialog: neither the chosen
    // library nor the document's bindings are taken.
    qApp->setProperty("modeReecriture", QStringLiteral("rien"));
    TXMLFONCTIONType f = function("1:1");
    f.setGENRE(QStringLiteral("A"));
    const QString before = serialized(f);
    // Starts as the opposite of the expected result, so the check below depends on the value the
    // call returns.
    bool changed = true;
    EXPECT_NO_THROW(changed = callFunctionLibrary(f, QStringLiteral("Reecriture"), m_places, table(), qApp));
    EXPECT_FALSE(changed);
    EXPECT_EQ(calls(), 1);
    EXPECT_EQ(serialized(f), before);

    // OK without a change writes the same bytes back: the assignment holds.
    qApp->setProperty("modeReecriture", QStringLiteral("identique"));
    // The "identique" mode leaves the same content in the file as "rien" does, so comparing
    // contents could not tell OK from a cancelled dialog. What differs is that the library wrote
    // to the file.
    EXPECT_NO_THROW(changed = callFunctionLibrary(f, QStringLiteral("Reecriture"), m_places, table(), qApp));
    EXPECT_TRUE(changed);
    EXPECT_EQ(f.FICHIER(), "Reecriture");
    // Putting the old library name back makes the text equal again, which proves that FICHIER was
    // all the assignment had changed.
    f.setFICHIER(QStringLiteral("GainOffset"));
    EXPECT_EQ(serialized(f), before);
}

TEST_F(Exchange, AStimulusHasNoLibrary)
{
    TXMLFONCTIONType f = addFunction(blockAt(trialType(), QStringLiteral("1")), FunctionKind::Stimulus);
    // The kind is refused before any library is looked for, so the name of an existing library
    // makes no difference.
    EXPECT_TRUE(call(f, QStringLiteral("Reecriture")).contains("ni une Action ni un Traitement"));
    EXPECT_EQ(calls(), 0);
}

} // namespace
