/*
 * Copies channels out of the document into plain settings structures and writes the shared analog
 * ranges and wiring back into it. The setters check their text before they touch the document, so
 * a refused value throws and leaves it unchanged. Stored range texts are the common key: the
 * setters accept only these, and the limits are looked up from them.
 */
#include "hardware/ChannelOperations.h"

#include "document/XMLClasses.h"
#include "platform/Numbers.h"

#include <cmath>

namespace tavilo::hardware {

using namespace document;

AnalogInputSettings analogInputSettings(const TXMLROOTType &root, int index)
{
    const TXMLEANType c = root.EAN().Items(index);
    // The values fill the structure by position, so their order must follow its fields. Gain and
    // number are both integers: swapping them would still compile.
    return {c.NOM(), c.FE(), c.GAIN(), c.NUMERO(), c.UNITE()};
}

AnalogOutputSettings analogOutputSettings(const TXMLROOTType &root, int index)
{
    const TXMLSANType c = root.SAN().Items(index);
    return {c.NOM(), c.FE(), c.NUMERO()};
}

DigitalInputSettings digitalInputSettings(const TXMLROOTType &root, int index)
{
    const TXMLENUMType c = root.ENUM().Items(index);
    // The inner braces fill the DigitalChannelSettings base, which holds all the fields.
    return {{c.NOM(), c.NUMERO()}};
}

DigitalOutputSettings digitalOutputSettings(const TXMLROOTType &root, int index)
{
    const TXMLSNUMType c = root.SNUM().Items(index);
    return {{c.NOM(), c.NUMERO()}};
}

InternalChannelSettings internalChannelSettings(const TXMLROOTType &root, int index)
{
    const TXMLCANINTType c = root.CANINT().Items(index);
    // FENUMPAR is a frequency or a parameter number depending on GENRE, and is passed on without
    // being interpreted. Only a PROPAG of exactly 1 counts as true.
    return {c.NOM(), c.GENRE(), c.FENUMPAR(), c.TAILLE(), c.FORMAT(), c.PROPAG() == 1};
}

const QStringList &offeredAnalogRanges()
{
    static const QStringList ranges{QStringLiteral("±10V"), QStringLiteral("±5V"), QStringLiteral("0-10V")};
    return ranges;
}

const QStringList &storedAnalogRanges()
{
    // Entry n is the stored form of entry n in offeredAnalogRanges, so both lists must change
    // together, along with the cases of analogRangeLimits.
    static const QStringList ranges{QStringLiteral("-10-10V"), QStringLiteral("-5-5V"),
                                    QStringLiteral("0-10V")};
    return ranges;
}

std::optional<std::pair<double, double>> analogRangeLimits(const QString &storedRange)
{
    if (storedRange == QLatin1String("-10-10V"))
        return std::pair{-10.0, 10.0};
    if (storedRange == QLatin1String("-5-5V"))
        return std::pair{-5.0, 5.0};
    if (storedRange == QLatin1String("0-10V"))
        return std::pair{0.0, 10.0};
    // An offered text such as "±10V" also ends here, because only the stored spelling "-10-10V" is
    // recognised.
    return std::nullopt;
}

namespace {

void requireStoredRange(const QString &range)
{
    if (!storedAnalogRanges().contains(range))
        throw Error(QStringLiteral("L'amplitude \"%1\" n'est pas une valeur proposée.").arg(range));
}

} // namespace

void setAnalogInputRange(const TXMLROOTType &root, const QString &storedRange)
{
    requireStoredRange(storedRange);
    root.CTRLEAN().setAMPLITUDE(storedRange);
}

void setAnalogOutputRange(const TXMLROOTType &root, const QString &storedRange)
{
    requireStoredRange(storedRange);
    root.CTRLSAN().setAMPLITUDE(storedRange);
}

void setAnalogInputWiring(const TXMLROOTType &root, const QString &wiring)
{
    // The comparison is exact: "se" in lower case is refused.
    if (wiring != QLatin1String("SE") && wiring != QLatin1String("DIFF"))
        throw Error(QStringLiteral("Le câblage \"%1\" n'est pas une valeur proposée (SE ou DIFF).").arg(wiring));
    root.CTRLEAN().setSEDIFF(wiring);
}

} // namespace tavilo::hardware
