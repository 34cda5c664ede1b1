// A recorded data file (".sau") as every reader of the program takes it: the
// samples read are the file's bytes, a limit below their count refuses the
// file, a curve and
// a generator load it, its spectrum is computed or refused with an error, its
// text export has one line per sample, and writing the values back gives the
// file's whole samples again.

#include "FuzzCheck.h"

#include "inspection/Curve.h"
#include "inspection/DataFiles.h"
#include "inspection/Spectrum.h"
#include "inspection/TextExport.h"
#include "platform/Error.h"
#include "platform/SampleFile.h"
#include "simulation/GeneratorClass.h"

#include <QTemporaryDir>

#include <cmath>
#include <cstring>

// Each input is written to one file, and that file is passed to the sample readers, a curve, a
// generator, the spectrum and the text export in turn. The samples from the first read are checked
// against the raw bytes, then serve as the reference for the later steps. A failed check aborts
// the process, so the steps after it do not run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tavilo;
    // Created once per process, so successive inputs overwrite the same files instead of paying
    // for a new directory each.
    static QTemporaryDir directory;
    const QByteArray input = fuzz::bytesOf(data, size);
    const QString path = directory.filePath(QStringLiteral("Force_S1_E1.sau"));
    const QString copy = directory.filePath(QStringLiteral("copie.sau"));
    fuzz::writeInput(path, input);
    // Integer division drops an incomplete last sample: 10 bytes give 2 samples and 2 ignored
    // bytes.
    const qsizetype whole = input.size() / 4;

    const std::vector<float> values = inspection::readSamples(path);
    fuzz::require(qsizetype(values.size()) == whole && inspection::sampleCountOf(path) == whole,
                  "the inspection does not read every whole sample");
    // Comparing bytes rather than floats lets NaN samples match themselves. An empty vector may
    // have a null data pointer, so memcmp is skipped at zero samples.
    fuzz::require(whole == 0 || std::memcmp(values.data(), input.constData(), size_t(whole) * 4) == 0,
                  "the inspection's samples differ from the file's bytes");
    // A limit equal to the sample count must still be accepted; the block below tries one less.
    const std::vector<float> simulated = platform::readSampleFile(path, whole);
    fuzz::require(simulated.size() == values.size()
                      && (whole == 0 || std::memcmp(simulated.data(), values.data(), values.size() * 4) == 0),
                  "a limited read gives other samples");
    // An empty file is left out, as its limit would be -1.
    if (whole > 0) {
        bool refused = false;
        try {
            (void)platform::readSampleFile(path, whole - 1);
        } catch (const Error &) {
            refused = true;
        }
        fuzz::require(refused, "a file longer than allowed was read");
    }

    inspection::TCurve curve(QStringLiteral("Force"), 1000.0);
    curve.setGain(2.0);
    curve.setOffset(-1.0);
    curve.LoadBinary(path, true);
    fuzz::require(curve.count() == whole, "a growing curve does not take every sample");
    inspection::TCurve digital(QStringLiteral("Bouton"), 10.0);
    // The length stays 3 whether the file holds 0 samples or 5.
    digital.resize(3);
    digital.setDigital(true);
    digital.LoadBinary(path, false);
    fuzz::require(digital.count() == 3, "a curve that keeps its length changed it");
    // A NaN equals neither 0 nor 1, so one left in the curve fails here.
    for (float v : digital.values())
        fuzz::require(v == 0.0f || v == 1.0f, "a digital curve holds a value other than 0 and 1");

    simulation::TGenerator generator(QStringLiteral("Entree"), 1000, 3, false);
    generator.importBinary(path);
    // An empty file must leave one sample, not zero.
    fuzz::require(generator.sampleCount() == std::max<qsizetype>(1, whole), "a generator lost imported samples");

    // The checks inside abort rather than throw, so the catch cannot hide their failure.
    try {
        const inspection::Spectrum spectrum = inspection::computeSpectrum(values, 1000.0, 1e-4);
        fuzz::require(spectrum.pointCount == whole && qsizetype(spectrum.points.size()) == whole,
                      "a spectrum does not have one point per sample");
        (void)inspection::spectrumCaption(QStringLiteral("Force"), spectrum);
    } catch (const Error &) {
    }

    inspection::writeTextExport(path, 1000.0f, ',');
    const QByteArray text = fuzz::readBack(inspection::textExportPath(path));
    fuzz::require(text.count('\n') == whole, "the text export does not have one line per sample");

    if (whole > 0) {
        inspection::writeSamples(copy, std::span<const float>(values));
        // Only whole samples come back: for a 10-byte input, the first 8 bytes are compared.
        fuzz::require(fuzz::readBack(copy) == input.left(whole * 4), "samples written back differ from the file's");
    }
    return 0;
}
