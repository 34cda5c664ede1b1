/*
 * Adds, rewrites and deletes the channels of the document and keeps the trial types in step.
 * Settings are validated first; the change then runs inside allOrNothing, so a failing expansion
 * undoes the element writes too. Within it the order is fixed: take the channel table, change the
 * element, then call renameInTrialTypes, which needs the earlier table to compare with the new
 * state. The public overloads only choose the list and the checks, and the templates do the shared
 * work. The digital frequency takes a path of its own, because one value serves every digital
 * channel.
 */
#include "hardware/edits/ChannelEdits.h"

#include "codegen/DescriptionFile.h"
#include "document/DocumentSnapshot.h"
#include "document/XMLClasses.h"
#include "hardware/ChannelOperations.h"
#include "hardware/ChannelTable.h"
#include "hardware/edits/ChannelRenaming.h"
#include "hardware/edits/TrialTypeSync.h"
#include "platform/Numbers.h"
#include "settings/Configuration.h"

#include <cmath>

namespace tavilo::edits {

using namespace document;
using namespace hardware;
using settings::Configuration;

namespace {

// A new channel carries a buffer size from its creation on, since the
// channel table reads it for every channel.
constexpr int DefaultBufferSize = 1000;

// Covers only what the user edits. The range and the buffer size are left out, so rewriting a
// channel keeps them and appendChannel has to set them itself.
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

// Serves digital inputs and outputs alike. No frequency is written here, since the digital
// channels share the one that setDigitalFrequency stores.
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
    // Only a PUR channel can be an array: size 8 stays 8 and size 0 becomes 1, while any other
    // kind is forced to 1 whatever size was given.
    c.setTAILLE(pure ? std::max(1, s.size) : 1);
    c.setFORMAT(s.format);
    // Propagation is the reverse case: a PUR channel always stores 0, even if the setting asks for
    // it.
    c.setPROPAG(!pure && s.propagate ? 1 : 0);
}

// Appends a channel written from already checked settings, then renames
// from the empty name so that every function is expanded with the new table.
template <class List, class Settings, class Extra>
int appendChannel(const TXMLROOTType &root, List list, const Settings &settings,
                  const Configuration &configuration, Extra &&extra)
{
    return allOrNothing(root, [&] {
        // Must come before Add, or the new channel would already be in the table meant to show the
        // old data indices.
        const std::optional<TInfoCanaux> before = tableBeforeChange(root, configuration);
        auto channel = list.Add();
        write(channel, settings);
        // The extra attributes and the buffer size have to be in place before the rename step,
        // which works from the channel table of the finished element.
        extra(channel);
        channel.setTAILLETAMPON(DefaultBufferSize);
        const int index = list.Count() - 1;
        renameInTrialTypes(root, before, QString(), settings.name, configuration);
        return index;
    });
}

// For channels that need no attributes beyond their settings and the buffer size.
template <class List, class Settings>
int appendChannel(const TXMLROOTType &root, List list, const Settings &settings,
                  const Configuration &configuration)
{
    return appendChannel(root, list, settings, configuration, [](auto &) {});
}

template <class List, class Settings>
void rewriteChannel(const TXMLROOTType &root, List list, int index, const Settings &settings,
                    const Configuration &configuration)
{
    allOrNothing(root, [&] {
        auto channel = list.Items(index);
        // Read before write replaces it; afterwards the old name would be lost and the bindings in
        // the trial types could not be found.
        const QString oldName = channel.NOM();
        const std::optional<TInfoCanaux> before = tableBeforeChange(root, configuration);
        write(channel, settings);
        renameInTrialTypes(root, before, oldName, settings.name, configuration);
    });
}

template <class List>
DeletionResult removeChannel(const TXMLROOTType &root, List list, int index, ChannelKind kind,
                             const Configuration &configuration)
{
    const auto channel = list.Items(index);
    const QString name = channel.NOM();
    // Decided before anything is touched, so a refusal leaves the document alone and needs no
    // rollback.
    if (needsStimulusCheck(kind) && isDrivenByStimulus(root, name))
        return {false, stimulusUseMessages()};
    allOrNothing(root, [&] {
        const std::optional<TInfoCanaux> before = tableBeforeChange(root, configuration);
        list.Delete(index);
        // The empty new name means removal: bindings to the old name are dropped instead of
        // rewritten. The name was copied earlier because the element is gone by now.
        renameInTrialTypes(root, before, name, QString(), configuration);
    });
    return {true, {}};
}

} // namespace

int addChannel(const TXMLROOTType &root, const AnalogInputSettings &settings, const Configuration &configuration)
{
    validate(settings);
    const QString range = root.CTRLEAN().AMPLITUDE();
    // An unknown range is refused before the channel is appended, since its four limits could not
    // be filled in.
    const auto limits = analogRangeLimits(range);
    if (!limits) {
        throw Error(QStringLiteral("L'amplitude des entrées analogiques \"%1\" est inconnue : choisissez "
                                   "±10V, ±5V ou 0-10V avant d'ajouter une entrée.")
                        .arg(range));
    }
    // Both pairs of limits start out equal; modifying the channel later does not touch them.
    return appendChannel(root, root.EAN(), settings, configuration, [&](TXMLEANType &c) {
        c.setAMIN(limits->first);
        c.setAMAX(limits->second);
        c.setUMIN(limits->first);
        c.setUMAX(limits->second);
    });
}

int addChannel(const TXMLROOTType &root, const AnalogOutputSettings &settings, const Configuration &configuration)
{
    validate(settings);
    return appendChannel(root, root.SAN(), settings, configuration);
}

// Digital settings are checked against the system type of the configuration, unlike the analog and
// internal ones.
int addChannel(const TXMLROOTType &root, const DigitalInputSettings &settings, const Configuration &configuration)
{
    validate(settings, configuration.SystemType);
    return appendChannel(root, root.ENUM(), settings, configuration);
}

int addChannel(const TXMLROOTType &root, const DigitalOutputSettings &settings, const Configuration &configuration)
{
    validate(settings, configuration.SystemType);
    return appendChannel(root, root.SNUM(), settings, configuration);
}

int addChannel(const TXMLROOTType &root, const InternalChannelSettings &settings, const Configuration &configuration)
{
    validate(settings);
    // The value is set only on creation, so a later modification keeps the one stored in the
    // document.
    return appendChannel(root, root.CANINT(), settings, configuration, [](TXMLCANINTType &c) { c.setVALEUR(0); });
}

void modifyChannel(const TXMLROOTType &root, int index, const AnalogInputSettings &settings,
                   const Configuration &configuration)
{
    validate(settings);
    rewriteChannel(root, root.EAN(), index, settings, configuration);
}

void modifyChannel(const TXMLROOTType &root, int index, const AnalogOutputSettings &settings,
                   const Configuration &configuration)
{
    validate(settings);
    rewriteChannel(root, root.SAN(), index, settings, configuration);
}

void modifyChannel(const TXMLROOTType &root, int index, const DigitalInputSettings &settings,
                   const Configuration &configuration)
{
    validate(settings, configuration.SystemType);
    rewriteChannel(root, root.ENUM(), index, settings, configuration);
}

void modifyChannel(const TXMLROOTType &root, int index, const DigitalOutputSettings &settings,
                   const Configuration &configuration)
{
    validate(settings, configuration.SystemType);
    rewriteChannel(root, root.SNUM(), index, settings, configuration);
}

void modifyChannel(const TXMLROOTType &root, int index, const InternalChannelSettings &settings,
                   const Configuration &configuration)
{
    validate(settings);
    rewriteChannel(root, root.CANINT(), index, settings, configuration);
}

// The index counts within the list of the given kind, so the same number with another kind
// designates a different channel.
DeletionResult deleteChannel(const TXMLROOTType &root, ChannelKind kind, int index,
                             const Configuration &configuration)
{
    switch (kind) {
    case ChannelKind::AnalogInput:
        return removeChannel(root, root.EAN(), index, kind, configuration);
    case ChannelKind::AnalogOutput:
        return removeChannel(root, root.SAN(), index, kind, configuration);
    case ChannelKind::DigitalInput:
        return removeChannel(root, root.ENUM(), index, kind, configuration);
    case ChannelKind::DigitalOutput:
        return removeChannel(root, root.SNUM(), index, kind, configuration);
    case ChannelKind::Internal:
        return removeChannel(root, root.CANINT(), index, kind, configuration);
    }
    // Reached only for a value outside the enumeration: nothing is deleted and there is no message
    // to show.
    return {};
}

void setDigitalFrequency(const TXMLROOTType &root, double frequency, const Configuration &configuration)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative values;
    // the second test refuses infinity.
    if (!(frequency > 0.0) || !std::isfinite(frequency)) {
        throw Error(QStringLiteral("La fréquence des entrées et sorties numériques doit être strictement "
                                   "positive (%1 Hz).")
                        .arg(platform::formatReal(frequency)));
    }
    allOrNothing(root, [&] {
        root.CTRLESNUM().setFE(frequency);
        // Built after the frequency is written, so that the expanded code sees the new value.
        const TInfoCanaux table = hardware::BuildChannelTable(root, configuration);
        const codegen::ExpansionSettings settings = codegen::expansionSettings(configuration);
        codegen::DescriptionCache cache;
        QStringList names;
        for (const TXMLENUMType c : root.ENUM())
            names << c.NOM();
        for (const TXMLSNUMType c : root.SNUM())
            names << c.NOM();
        // Renaming a channel to itself changes no binding but marks the functions bound to it for
        // expansion. With four inputs and two outputs this makes six passes over the trial types,
        // all sharing one description cache. A failure in any pass also takes back the frequency.
        for (const QString &name : names)
            RenameChannel(root.ST(), name, name, table, settings, QString(), &cache);
    });
}

} // namespace tavilo::edits
