// An organisation file imported into a document: the import either fails
// with an error and changes nothing, or gives a document that saves, loads
// again, and exports its organisation.

#include "FuzzCheck.h"

#include "document/ProtocolDocument.h"
#include "organisation/OrganisationFile.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tavilo;
    static const QByteArray prototype = [] {
        QFile file(QStringLiteral(TAVILO_RESOURCE_DIR "/Exemples/Reaction.tvl"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    document::ProtocolDocument protocol;
    protocol.loadFromBytes(prototype);
    const QByteArray before = protocol.serialize();
    const platform::IniFile ini = platform::IniFile::fromBytes(fuzz::bytesOf(data, size));
    try {
        organisation::readOrganisation(protocol.root(), ini);
    } catch (const Error &) {
        fuzz::require(protocol.serialize() == before, "a failed import changed the document");
        return 0;
    }
    document::ProtocolDocument reloaded;
    try {
        reloaded.loadFromBytes(protocol.serialize());
    } catch (const Error &error) {
        fuzz::fail("an imported document does not load again:", error.message());
    }
    platform::IniFile exported;
    organisation::writeOrganisation(reloaded.root(), exported);
    return 0;
}
