/*
 * Changes the general sampling frequency and rescales the frequencies tied to it, in two phases.
 * applyGeneralFrequency first hands each channel to a Rescaling, which checks it and stores a
 * deferred write; the document is modified only once all of them have been accepted.
 * parseGeneralFrequency turns typed text into a value that meets the same strictly positive rule.
 */
#include "hardware/GeneralFrequency.h"

#include "document/XMLClasses.h"
#include "platform/Numbers.h"

#include <cmath>
#include <functional>
#include <vector>

namespace tavilo::hardware {

using namespace document;

namespace {

QString invalidFrequencyMessage()
{
    return QStringLiteral("La fréquence d'échantillonnage globale doit être un nombre entier de Hz "
                          "strictement positif.");
}

// The new frequencies are all computed before the first is written, so that
// a channel without a ratio leaves the whole document as it was.
class Rescaling
{
public:
    Rescaling(int oldFeg, int newFeg)
        : m_old(oldFeg)
        , m_new(newFeg)
    {
    }

    void add(const QString &name, double frequency, std::function<void(double)> write)
    {
        const double ratio = m_old / frequency;
        // Any unusable ratio becomes 0 and is refused below. A frequency of exactly twice the old
        // FEG is refused too, since 0.5 rounds to 0.
        const long long k = frequency > 0.0 && std::isfinite(ratio) && ratio < 1e9
                                ? platform::roundHalfEven(ratio)
                                : 0;
        if (k < 1) {
            throw Error(QStringLiteral("La fréquence du canal \"%1\" (%2 Hz) n'est pas une fraction de la "
                                       "fréquence globale de %3 Hz : elle ne peut pas être recalculée.")
                            .arg(name, platform::formatReal(frequency))
                            .arg(m_old));
        }
        // The new value is fixed now and written later. With an old FEG of 1000, 300 Hz gives k =
        // 3; a new FEG of 2000 then stores 2000 / 3, about 666.67 Hz, not 600.
        m_writes.push_back([write = std::move(write), value = double(m_new) / double(k)] { write(value); });
    }

    void apply() const
    {
        for (const auto &write : m_writes)
            write();
    }

private:
    int m_old;
    int m_new;
    std::vector<std::function<void()>> m_writes;
};

} // namespace

int parseGeneralFrequency(const QString &text)
{
    const std::optional<int> value = platform::parseInt(QStringView(text));
    if (!value || *value <= 0)
        throw Error(invalidFrequencyMessage());
    return *value;
}

bool applyGeneralFrequency(const TXMLROOTType &root, int newFeg)
{
    if (newFeg <= 0)
        throw Error(invalidFrequencyMessage());
    TXMLEXPERIENCEType experience = root.EXPERIENCE();
    const int oldFeg = experience.FEG();
    if (newFeg == oldFeg)
        return false;

    Rescaling rescaling(oldFeg, newFeg);
    // The setter runs on a captured copy of c, so this relies on the element types being handles
    // onto the document.
    for (TXMLEANType c : root.EAN())
        rescaling.add(c.NOM(), c.FE(), [c](double fe) mutable { c.setFE(fe); });
    for (TXMLSANType c : root.SAN())
        rescaling.add(c.NOM(), c.FE(), [c](double fe) mutable { c.setFE(fe); });
    TXMLCTRLESNUMType digital = root.CTRLESNUM();
    rescaling.add(QStringLiteral("entrées et sorties numériques"), digital.FE(),
                  [digital](double fe) mutable { digital.setFE(fe); });
    for (TXMLCANINTType c : root.CANINT()) {
        if (c.GENRE() == QLatin1String("PUR"))
            rescaling.add(c.NOM(), c.FENUMPAR(), [c](double fe) mutable { c.setFENUMPAR(fe); });
    }

    // Nothing may be written above this point, because add() can still throw up to the last
    // channel.
    experience.setFEG(newFeg);
    rescaling.apply();
    return true;
}

} // namespace tavilo::hardware
