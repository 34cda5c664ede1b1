// A process file as the simulated ADwin system loads it: any bytes give a
// refusal with a message or a process that runs a few events under a small
// statement limit, never a crash or a hang. The control line is written
// afresh for every input, so that what lies behind it (the checked program,
// the machine's compiler, the machine) is reached; the refusal of a damaged
// control line is the unit tests' business.

#include "FuzzCheck.h"

#include "adbasic/ProcessFile.h"
#include "adwin/AdwinSystem.h"
#include "platform/Error.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tavilo;
    static QTemporaryDir directory;
    QByteArray input = fuzz::bytesOf(data, size);
    const qsizetype control = input.lastIndexOf("Controle=");
    if (control >= 0)
        input.truncate(control);
    if (!input.isEmpty() && !input.endsWith('\n'))
        input += "\r\n";
    input += "Controle=" + QCryptographicHash::hash(input, QCryptographicHash::Sha256).toHex() + "\r\n";
    const QString file = directory.filePath(QStringLiteral("Essai.T91"));
    fuzz::writeInput(file, input);

    adwin::AdwinSystem system(adwin::AdwinSystem::Setup{});
    system.setStatementLimit(20000);
    try {
        system.load(file);
    } catch (const Error &error) {
        fuzz::require(error.message().contains(QStringLiteral("Essai.T91")), "a refusal does not name the file",
                      error.message());
        return 0;
    }
    for (int process = 1; process <= 10; ++process) {
        if (!system.isLoaded(process))
            continue;
        system.start(process);
        system.runEvents(process, 5);
        system.stop(process);
        if (const std::optional<adwin::ProcessFault> fault = system.fault(process))
            fuzz::require(!fault->message.isEmpty(), "a fault without a message");
    }
    return 0;
}
