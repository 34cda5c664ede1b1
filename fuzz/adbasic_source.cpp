// An ADbasic source as the compiler stand-in reads it: any bytes give a list
// of diagnostics, never an exception, a crash or a hang; a source that is
// accepted is accepted again when it includes the same text from a file.

#include "FuzzCheck.h"

#include "adbasic/Checker.h"

#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tavilo;
    static QTemporaryDir directory;
    static const QStringList includes{QStringLiteral(TAVILO_RESOURCE_DIR "/ADwin/ADbasic")};
    const QByteArray input = fuzz::bytesOf(data, size);
    const adbasic::Diagnostics direct =
        adbasic::checkBytes(input, directory.filePath(QStringLiteral("Essai.bas")), includes);
    if (!direct.isEmpty())
        return 0;

    fuzz::writeInput(directory.filePath(QStringLiteral("Inclus.inc")), input);
    const adbasic::Diagnostics included = adbasic::checkBytes(
        "#INCLUDE Inclus.inc\n", directory.filePath(QStringLiteral("Principal.bas")), includes);
    fuzz::require(included.isEmpty(), "an accepted source is refused once included");
    return 0;
}
