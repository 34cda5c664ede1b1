// A signal generator's files: a ".sim" loaded (refused with an error that
// changes nothing, or loaded exactly and saved back to the same bytes), the
// same bytes imported as a text file, and the duration shown after a load
// giving back the loaded sample count, at rates that do not divide 1000.

#include "FuzzCheck.h"

#include "platform/Error.h"
#include "simulation/GeneratorClass.h"

#include <QTemporaryDir>

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tavilo;
    static QTemporaryDir directory;
    const QByteArray input = fuzz::bytesOf(data, size);
    const QString path = directory.filePath(QStringLiteral("entree.sim"));
    const QString copy = directory.filePath(QStringLiteral("copie.sim"));
    fuzz::writeInput(path, input);

    struct Timing
    {
        int feg;
        int period;
    };
    for (const Timing timing : {Timing{1000, 1}, Timing{1000, 3}, Timing{10000, 7}, Timing{44100, 13}}) {
        simulation::TGenerator generator(QStringLiteral("Entree"), timing.feg, timing.period, false);
        try {
            generator.load(path);
        } catch (const Error &) {
            fuzz::require(generator.sampleCount() == 1 && generator.value(0) == 0.0 && generator.fileName().isEmpty(),
                          "a refused file changed the generator");
            break;
        }
        fuzz::require(qint64(generator.sampleCount()) * 8 == input.size(), "a loaded file lost samples");
        fuzz::require(std::memcmp(generator.samples().data(), input.constData(), size_t(input.size())) == 0,
                      "a loaded file's samples differ from its bytes");

        const qsizetype count = generator.sampleCount();
        generator.setDuration(generator.duration());
        fuzz::require(generator.sampleCount() == count, "the duration of a loaded signal does not give its samples back");

        generator.saveAs(copy);
        fuzz::require(fuzz::readBack(copy) == input, "a signal loaded and saved differs from its file");
    }

    simulation::TGenerator whole(QStringLiteral("Bouton"), 1000, 2, true);
    try {
        whole.load(path);
        for (double v : whole.samples())
            fuzz::require(v == 0.0 || v == 1.0, "a whole-number generator holds a value other than 0 and 1");
    } catch (const Error &) {
    }

    simulation::TGenerator text(QStringLiteral("Entree"), 1000, 3, false);
    try {
        text.importText(path);
        const qsizetype count = text.sampleCount();
        text.setDuration(text.duration());
        fuzz::require(text.sampleCount() == count, "the duration of an imported signal does not give its samples back");
    } catch (const Error &) {
        fuzz::require(text.sampleCount() == 1 && text.value(0) == 0.0, "a refused import changed the generator");
    }
    return 0;
}
