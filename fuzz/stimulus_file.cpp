// A stimulus file (".dat") from the disk: either refused with an error that
// leaves the set as it was, or read; a set that was read and is written back
// gives the file's own bytes (what follows the last value aside), and the
// editor's text and binary imports take the same bytes without failing
// other than with an error.

#include "FuzzCheck.h"

#include "platform/Error.h"
#include "stimuli/StimuliClass.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tavilo;
    static QTemporaryDir directory;
    const QByteArray input = fuzz::bytesOf(data, size);
    const QString path = directory.filePath(QStringLiteral("entree.dat"));
    const QString copy = directory.filePath(QStringLiteral("copie.dat"));
    fuzz::writeInput(path, input);
    QFile::remove(copy);

    stimuli::TStimuli set;
    set.Add(QStringLiteral("avant"), 1000.0);
    try {
        set.Read(path);
    } catch (const Error &) {
        fuzz::require(set.count() == 1 && set.at(0).title() == QLatin1String("avant"),
                      "a refused file changed the set");
        return 0;
    }

    try {
        set.Write(copy, set.fileFrequency());
    } catch (const Error &) {
        fuzz::require(!QFile::exists(copy), "a refused write left a file");
        return 0;
    }
    const QByteArray written = fuzz::readBack(copy);
    fuzz::require(written.size() <= input.size() && std::memcmp(written.constData(), input.constData(),
                                                                size_t(written.size())) == 0,
                  "a set read and written back differs from its file");

    // The editor's imports read any file into a stimulus of the set.
    for (int k = 0; k < set.count() && k < 2; ++k) {
        stimuli::TStimulus &stimulus = set.at(k);
        try {
            stimulus.LoadText(path);
        } catch (const Error &) {
        }
        stimulus.LoadBinary(path, k == 1);
        fuzz::require(stimulus.sampleCount() >= 1, "an import emptied a stimulus");
    }
    return 0;
}
