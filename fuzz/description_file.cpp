// A function description file (".inf", ".pnf") from the function library,
// expanded into a function's code: the expansion either fails with an error
// and writes nothing, or gives code that the document saves and reads back.

#include "FuzzCheck.h"

#include "codegen/FunctionCode.h"
#include "document/ProtocolDocument.h"
#include "hardware/ChannelTable.h"
#include "settings/Configuration.h"

#include <QTemporaryDir>

namespace {

// Stores the input bytes under both extensions, expands the single function of a small fixed
// protocol against them, and checks the document around that call. The document is serialized
// before the expansion, so that after a throw the current state can be compared with the untouched
// one; after a success, a second document must load the result. The function names the file Fuzz,
// and its entries Force and A[1] take up the names of the EAN and CANINT channels declared here,
// from which the channel table is built.
const QByteArray kDocument = R"(<ROOT><EXPERIENCE FEG="1000" NBSESSIONS="0" NOM="x" />
<CTRLEAN AMPLITUDE="-10-10V" SEDIFF="SE" /><CTRLSAN AMPLITUDE="-10-10V" /><CTRLESNUM FE="1000" />
<EAN NOM="Force" FE="1000" GAIN="1" NUMERO="1" UNITE="N" AMIN="-10" AMAX="10" UMIN="-10" UMAX="10" TAILLETAMPON="1000" />
<CANINT NOM="A" GENRE="PUR" FENUMPAR="500" TAILLE="2" FORMAT="Flottant" PROPAG="0" VALEUR="0" TAILLETAMPON="1000" />
<ST NOM="T"><BLOC NOM="b" GENRE="NORMAL">
<FONCTION GENRE="T" TITRE="f" FICHIER="Fuzz" DUREE="0"><ENTREE NOM="Force" /><SORTIE NOM="A[1]" /><PARAM NOM="1,5" /><ADBASIC /><PASCAL /></FONCTION>
</BLOC></ST></ROOT>)";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tavilo;
    // Static, so one temporary directory serves the whole process and each run writes to the same
    // two paths again.
    static QTemporaryDir library;
    for (const char *name : {"/Fuzz.inf", "/Fuzz.pnf"})
        fuzz::writeInput(library.path() + QLatin1String(name), fuzz::bytesOf(data, size));

    document::ProtocolDocument protocol;
    protocol.loadFromBytes(kDocument);
    const document::TXMLROOTType root = protocol.root();
    settings::Configuration configuration;
    const hardware::TInfoCanaux table = hardware::BuildChannelTable(root, configuration);
    const codegen::ExpansionSettings settings{library.path() + u'/', QStringLiteral("ADWINPRO")};
    document::TXMLFONCTIONType function = root.ST().Items(0).BLOC().Items(0).FONCTION().Items(0);
    const QByteArray before = protocol.serialize();
    try {
        codegen::ExpandFunctionCode(function, 1, settings, table);
    } catch (const Error &) {
        fuzz::require(protocol.serialize() == before, "a failed expansion wrote into the document");
        return 0;
    }
    document::ProtocolDocument reloaded;
    try {
        reloaded.loadFromBytes(protocol.serialize());
    } catch (const Error &error) {
        fuzz::fail("an expanded document does not load again:", error.message());
    }
    return 0;
}
