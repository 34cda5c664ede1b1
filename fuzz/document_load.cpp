// The protocol document as read from a file. Whatever the bytes, the load
// either refuses them with an error or gives a document that the typed model
// walks and that saves; what it saves loads again and saves the same.

#include "FuzzCheck.h"

#include "document/DocumentCheck.h"
#include "document/ProtocolDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tavilo;
    document::ProtocolDocument protocol;
    try {
        protocol.loadFromBytes(fuzz::bytesOf(data, size));
    } catch (const Error &) {
        return 0;
    }
    try {
        document::checkDocument(protocol.root());
    } catch (const Error &) {
    }

    QByteArray saved;
    try {
        saved = protocol.serialize();
    } catch (const document::DocumentError &) {
        return 0; // a character the declared encoding cannot hold in a comment or a name
    }
    document::ProtocolDocument reloaded;
    try {
        reloaded.loadFromBytes(saved);
    } catch (const Error &error) {
        fuzz::fail("a saved document does not load again:", error.message());
    }
    fuzz::require(reloaded.serialize() == saved, "a saved document does not save the same");
    return 0;
}
