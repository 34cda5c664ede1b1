// The exchange document a function library hands back: refused with an
// error that leaves the function as it was, or applied to the function, and
// the document then saves and reads back with what the library returned.

#include "FuzzCheck.h"

#include "description/XMLClassesEchanges.h"
#include "document/ProtocolDocument.h"
#include "platform/Error.h"
#include "platform/Numbers.h"

namespace {

// Parses the input as an exchange document, applies the result to the single function of a fixed
// protocol, and compares that function with the parsed values after a save and a reload. The parse
// and the apply share one try block, so a throw from either must leave the document equal to the
// copy serialized beforehand. Once both have succeeded, an error from saving or loading fails the
// check.
const QByteArray kDocument = R"(<ROOT><EXPERIENCE FEG="1000" NBSESSIONS="0" NOM="x" />
<ST NOM="T"><BLOC NOM="b" GENRE="NORMAL">
<FONCTION GENRE="T" TITRE="f" FICHIER="Bibliotheque" DUREE="0"><ENTREE NOM="Force" /><SORTIE NOM="A[1]" /><PARAM NOM="1,5" /><ADBASIC /><PASCAL /></FONCTION>
</BLOC></ST></ROOT>)";

tavilo::document::TXMLFONCTIONType functionOf(const tavilo::document::ProtocolDocument &protocol)
{
    return protocol.root().ST().Items(0).BLOC().Items(0).FONCTION().Items(0);
}

// Takes the ENTREE, SORTIE and PARAM lists alike, needing only Count and Items(k).NOM from them.
// Order and duplicates are kept, so the comparisons with the parsed lists are exact.
QStringList namesOf(const auto &list)
{
    QStringList names;
    for (int k = 0; k < list.Count(); ++k)
        names << list.Items(k).NOM();
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tavilo;
    document::ProtocolDocument protocol;
    protocol.loadFromBytes(kDocument);
    const QByteArray before = protocol.serialize();

    // Declared outside the try block because the checks at the end still compare the reloaded
    // function with it.
    description::ExchangedFunction exchanged;
    try {
        exchanged = description::parseExchangeDocument(fuzz::bytesOf(data, size), QStringLiteral("Echange.xml"));
        description::applyExchangedFunction(functionOf(protocol), exchanged);
    } catch (const Error &) {
        fuzz::require(protocol.serialize() == before, "a refused exchange document changed the function");
        return 0;
    }

    QByteArray saved;
    try {
        saved = protocol.serialize();
    } catch (const Error &error) {
        fuzz::fail("a function the library returned cannot be saved:", error.message());
    }
    document::ProtocolDocument reloaded;
    try {
        reloaded.loadFromBytes(saved);
    } catch (const Error &error) {
        fuzz::fail("a function the library returned does not load again:", error.message());
    }
    const document::TXMLFONCTIONType function = functionOf(reloaded);
    fuzz::require(function.GENRE() == exchanged.genre && function.FICHIER() == exchanged.file,
                  "GENRE or FICHIER did not survive the save");
    // Reals are stored with 15 significant digits.
    fuzz::require(function.DUREE() == platform::parseReal(platform::formatReal(exchanged.duration)),
                  "DUREE did not survive the save");
    fuzz::require(namesOf(function.ENTREE()) == exchanged.inputs && namesOf(function.SORTIE()) == exchanged.outputs
                      && namesOf(function.PARAM()) == exchanged.parameters,
                  "the inputs, outputs or parameters did not survive the save");
    return 0;
}
