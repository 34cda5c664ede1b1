#include "hardware/ChannelOperations.h"

#include "codegen/DescriptionFile.h"
#include "document/XMLClasses.h"
#include "hardware/TrialTypeSync.h"
#include "platform/Numbers.h"
#include "shell/Configuration.h"

#include <cmath>

namespace tavilo::hardware {

using namespace document;

namespace {

// A new channel carries a buffer size from its creation on, since the
// channel table reads it for every channel.
constexpr int DefaultBufferSize = 1000;

const QString &systemType()
{
    return shell::programConfiguration().SystemType;
}

void write(TXMLEANType c, const AnalogInputSettings &s)
{
    c.setNOM(s.name);
    c.setFE(s.frequency);
    c.setUNITE(s.unit);
    c.setNUMERO(s.number);
    c.setGAIN(s.gain);
}

void write(TXMLSANType c, const AnalogOutputSettings &s)
{
    c.setNOM(s.name);
    c.setFE(s.frequency);
    c.setNUMERO(s.number);
}

void write(TXMLDigitalChannelType c, const DigitalChannelSettings &s)
{
    c.setNOM(s.name);
    c.setNUMERO(s.number);
}

void write(TXMLCANINTType c, const InternalChannelSettings &s)
{
    const bool pure = s.kind == QLatin1String("PUR");
    c.setNOM(s.name);
    c.setGENRE(s.kind);
    c.setFENUMPAR(s.frequencyOrParameter);
    c.setTAILLE(pure ? std::max(1, s.size) : 1);
    c.setFORMAT(s.format);
    c.setPROPAG(!pure && s.propagate ? 1 : 0);
}

// Appends a channel written from already checked settings, then renames
// from the empty name so that every function is expanded with the new table.
template <class List, class Settings, class Extra>
int appendChannel(const TXMLROOTType &root, List list, const Settings &settings, Extra &&extra)
{
    const std::optional<TInfoCanaux> before = tableBeforeChange(root);
    auto channel = list.Add();
    write(channel, settings);
    extra(channel);
    channel.setTAILLETAMPON(DefaultBufferSize);
    const int index = list.Count() - 1;
    renameInTrialTypes(root, before, QString(), settings.name);
    return index;
}

template <class List, class Settings>
int appendChannel(const TXMLROOTType &root, List list, const Settings &settings)
{
    return appendChannel(root, list, settings, [](auto &) {});
}

template <class List, class Settings>
void rewriteChannel(const TXMLROOTType &root, List list, int index, const Settings &settings)
{
    auto channel = list.Items(index);
    const QString oldName = channel.NOM();
    const std::optional<TInfoCanaux> before = tableBeforeChange(root);
    write(channel, settings);
    renameInTrialTypes(root, before, oldName, settings.name);
}

template <class List>
DeletionResult removeChannel(const TXMLROOTType &root, List list, int index, ChannelKind kind)
{
    const auto channel = list.Items(index);
    const QString name = channel.NOM();
    if (needsStimulusCheck(kind) && isDrivenByStimulus(root, name))
        return {false, stimulusUseMessages()};
    const std::optional<TInfoCanaux> before = tableBeforeChange(root);
    list.Delete(index);
    renameInTrialTypes(root, before, name, QString());
    return {true, {}};
}

} // namespace

int addChannel(const TXMLROOTType &root, const AnalogInputSettings &settings)
{
    validate(settings);
    const QString range = root.CTRLEAN().AMPLITUDE();
    const auto limits = analogRangeLimits(range);
    if (!limits) {
        throw Error(QStringLiteral("L'amplitude des entrées analogiques \"%1\" est inconnue : choisissez "
                                   "±10V, ±5V ou 0-10V avant d'ajouter une entrée.")
                        .arg(range));
    }
    return appendChannel(root, root.EAN(), settings, [&](TXMLEANType &c) {
        c.setAMIN(limits->first);
        c.setAMAX(limits->second);
        c.setUMIN(limits->first);
        c.setUMAX(limits->second);
    });
}

int addChannel(const TXMLROOTType &root, const AnalogOutputSettings &settings)
{
    validate(settings);
    return appendChannel(root, root.SAN(), settings);
}

int addChannel(const TXMLROOTType &root, const DigitalInputSettings &settings)
{
    validate(settings, systemType());
    return appendChannel(root, root.ENUM(), settings);
}

int addChannel(const TXMLROOTType &root, const DigitalOutputSettings &settings)
{
    validate(settings, systemType());
    return appendChannel(root, root.SNUM(), settings);
}

int addChannel(const TXMLROOTType &root, const InternalChannelSettings &settings)
{
    validate(settings);
    return appendChannel(root, root.CANINT(), settings, [](TXMLCANINTType &c) { c.setVALEUR(0); });
}

void modifyChannel(const TXMLROOTType &root, int index, const AnalogInputSettings &settings)
{
    validate(settings);
    rewriteChannel(root, root.EAN(), index, settings);
}

void modifyChannel(const TXMLROOTType &root, int index, const AnalogOutputSettings &settings)
{
    validate(settings);
    rewriteChannel(root, root.SAN(), index, settings);
}

void modifyChannel(const TXMLROOTType &root, int index, const DigitalInputSettings &settings)
{
    validate(settings, systemType());
    rewriteChannel(root, root.ENUM(), index, settings);
}

void modifyChannel(const TXMLROOTType &root, int index, const DigitalOutputSettings &settings)
{
    validate(settings, systemType());
    rewriteChannel(root, root.SNUM(), index, settings);
}

void modifyChannel(const TXMLROOTType &root, int index, const InternalChannelSettings &settings)
{
    validate(settings);
    rewriteChannel(root, root.CANINT(), index, settings);
}

DeletionResult deleteChannel(const TXMLROOTType &root, ChannelKind kind, int index)
{
    switch (kind) {
    case ChannelKind::AnalogInput:
        return removeChannel(root, root.EAN(), index, kind);
    case ChannelKind::AnalogOutput:
        return removeChannel(root, root.SAN(), index, kind);
    case ChannelKind::DigitalInput:
        return removeChannel(root, root.ENUM(), index, kind);
    case ChannelKind::DigitalOutput:
        return removeChannel(root, root.SNUM(), index, kind);
    case ChannelKind::Internal:
        return removeChannel(root, root.CANINT(), index, kind);
    }
    return {};
}

AnalogInputSettings analogInputSettings(const TXMLROOTType &root, int index)
{
    const TXMLEANType c = root.EAN().Items(index);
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
    return {c.NOM(), c.GENRE(), c.FENUMPAR(), c.TAILLE(), c.FORMAT(), c.PROPAG() == 1};
}

void setDigitalFrequency(const TXMLROOTType &root, double frequency)
{
    if (!(frequency > 0.0) || !std::isfinite(frequency)) {
        throw Error(QStringLiteral("La fréquence des entrées et sorties numériques doit être strictement "
                                   "positive (%1 Hz).")
                        .arg(platform::formatReal(frequency)));
    }
    root.CTRLESNUM().setFE(frequency);
    const TInfoCanaux table = root.BuildChannelTable();
    codegen::DescriptionCache cache;
    QStringList names;
    for (const TXMLENUMType c : root.ENUM())
        names << c.NOM();
    for (const TXMLSNUMType c : root.SNUM())
        names << c.NOM();
    for (const QString &name : names)
        root.ST().RenameChannel(name, name, table, QString(), &cache);
}

const QStringList &offeredAnalogRanges()
{
    static const QStringList ranges{QStringLiteral("±10V"), QStringLiteral("±5V"), QStringLiteral("0-10V")};
    return ranges;
}

const QStringList &storedAnalogRanges()
{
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
    if (wiring != QLatin1String("SE") && wiring != QLatin1String("DIFF"))
        throw Error(QStringLiteral("Le câblage \"%1\" n'est pas une valeur proposée (SE ou DIFF).").arg(wiring));
    root.CTRLEAN().setSEDIFF(wiring);
}

} // namespace tavilo::hardware
