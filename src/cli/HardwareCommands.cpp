// channels, rename-channel and set-feg: the channel table and what changes
// with the channels.

#include "cli/Command.h"
#include "codegen/DescriptionFile.h"
#include "document/ProtocolDocument.h"
#include "hardware/ChannelOperations.h"
#include "hardware/ChannelRules.h"
#include "hardware/ChannelTable.h"
#include "hardware/GeneralFrequency.h"
#include "hardware/SerialPortOperations.h"
#include "hardware/edits/ChannelEdits.h"
#include "hardware/edits/ChannelRenaming.h"
#include "hardware/edits/SerialPortEdits.h"
#include "shell/Configuration.h"

#include <optional>

namespace tavilo::cli {

namespace {

using namespace document;
using hardware::TInfoCanaux;

const shell::Configuration &configuration()
{
    return shell::programConfiguration();
}

// References only, for a name that no channel of the document carries
// (references left behind by an older edit).
void renameReferences(const TXMLROOTType &root, const QString &oldName, const QString &newName,
                      const QString &deviceType)
{
    // Built from the document before any reference is changed, so the table shows the channels as
    // they stand when the renaming starts.
    const TInfoCanaux table = hardware::BuildChannelTable(root, configuration());
    // Lives for this one call and starts empty, so no description is carried over from another
    // renaming.
    codegen::DescriptionCache cache;
    edits::RenameChannel(root.ST(), oldName, newName, table, codegen::expansionSettings(configuration()),
                         deviceType, &cache);
}

int channels(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 1)
        return usageError(*findCommand(QStringLiteral("channels")), io);
    const auto protocol = loadDocument(arguments[0]);
    const TInfoCanaux table = hardware::BuildChannelTable(protocol->root(), configuration());
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList cells;
        // Columns are numbered from 1 up to and including ColumnCount, while rows start at 0.
        // Starting the columns at 0 or stopping one short would shift or cut the printed line.
        for (int column = 1; column <= TInfoCanaux::ColumnCount; ++column)
            cells << table.cell(column, row);
        io.out << cells.join(u'\t') << '\n';
    }
    return 0;
}

// The channel element named `name`, looked for in table order.
struct FoundChannel
{
    hardware::ChannelKind kind;
    // Position within the element list of its own kind, not a row of the channel table. The second
    // SNUM has index 1 however many analog channels come before it, so the index means nothing
    // without kind.
    int index;
};

// Returns the position of the first element whose NOM equals the name exactly; a later duplicate
// is never reached. An empty list gives nullopt.
template <class List>
std::optional<int> indexOfName(const List &list, const QString &name)
{
    int index = 0;
    for (const auto channel : list) {
        if (channel.NOM() == name)
            return index;
        ++index;
    }
    return std::nullopt;
}

// The lists are tried in turn and the first match wins: a name carried by both an EAN and a CANINT
// gives the EAN. Serial ports are not searched, since their sensors go through renameSerialSensor.
std::optional<FoundChannel> findChannel(const TXMLROOTType &root, const QString &name)
{
    using hardware::ChannelKind;
    // Tests whether the optional holds a value, not the index itself, so a match at index 0 counts
    // as found.
    if (const auto i = indexOfName(root.EAN(), name))
        return FoundChannel{ChannelKind::AnalogInput, *i};
    if (const auto i = indexOfName(root.SAN(), name))
        return FoundChannel{ChannelKind::AnalogOutput, *i};
    if (const auto i = indexOfName(root.ENUM(), name))
        return FoundChannel{ChannelKind::DigitalInput, *i};
    if (const auto i = indexOfName(root.SNUM(), name))
        return FoundChannel{ChannelKind::DigitalOutput, *i};
    if (const auto i = indexOfName(root.CANINT(), name))
        return FoundChannel{ChannelKind::Internal, *i};
    return std::nullopt;
}

// Renames the channel as the hardware editor does (the element, then every
// reference), or deletes it for an empty new name.
void renameDeclaredChannel(const TXMLROOTType &root, const FoundChannel &found, const QString &newName)
{
    using namespace hardware;
    // An empty name means deletion, and this branch must return: going on would write the empty
    // name to a channel that has just been removed.
    if (newName.isEmpty()) {
        const edits::DeletionResult result = edits::deleteChannel(root, found.kind, found.index, configuration());
        // A refused deletion becomes an exception carrying all its messages, which keeps
        // renameChannel from reaching saveAs with an unchanged document.
        if (!result.deleted)
            throw Error(result.messages.join(u' '));
        return;
    }
    // Generic because each kind has its own settings type. It receives the channel's current
    // settings by value and replaces just the name, so the other settings are handed back as they
    // were read. The kind is not passed to modifyChannel: the type of settings is what tells it
    // apart.
    const auto renamed = [&](auto settings) {
        settings.name = newName;
        edits::modifyChannel(root, found.index, settings, configuration());
    };
    // There is no default case, so a kind without a case would leave the channel unchanged with no
    // message. A new kind needs a case here and a search in findChannel.
    switch (found.kind) {
    case ChannelKind::AnalogInput:
        return renamed(analogInputSettings(root, found.index));
    case ChannelKind::AnalogOutput:
        return renamed(analogOutputSettings(root, found.index));
    case ChannelKind::DigitalInput:
        return renamed(digitalInputSettings(root, found.index));
    case ChannelKind::DigitalOutput:
        return renamed(digitalOutputSettings(root, found.index));
    case ChannelKind::Internal:
        return renamed(internalChannelSettings(root, found.index));
    }
}

// A sensor renamed as "Appliquer" does it, or its port released.
bool renameSerialSensor(const TXMLROOTType &root, const QString &oldName, const QString &newName)
{
    // Ports are numbered from 1, and the loop stops at the first one whose sensor has the old
    // name. If both ports carried that name, port 2 would keep it.
    for (int port = 1; port <= 2; ++port) {
        std::optional<hardware::SerialPortSettings> settings = hardware::serialPortSettings(root, port);
        // The empty optional must be tested first, since the name is read through it.
        if (!settings || settings->name != oldName)
            continue;
        if (newName.isEmpty()) {
            edits::releaseSerialPort(root, port, configuration());
        } else {
            settings->name = newName;
            edits::applySerialPort(root, port, *settings, configuration());
        }
        // Tells renameChannel that the sensor was found, so that it does not also run
        // renameReferences.
        return true;
    }
    return false;
}

// Picks one of three routes: a declared channel, a serial sensor when --device is given, or the
// references alone when neither search finds the old name. The new name is checked before the
// document is loaded, whatever the route.
int renameChannel(const QStringList &arguments, Io &io)
{
    const Command &command = *findCommand(QStringLiteral("rename-channel"));
    const std::optional<Arguments> parsed = parseArguments(arguments, {QStringLiteral("--device")});
    if (!parsed || parsed->positional.size() != 4)
        return usageError(command, io);
    const QStringList &positional = parsed->positional;
    // Without the option this is an empty string, so leaving out --device and giving it an empty
    // value both lead to the channel route.
    const QString deviceType = parsed->options.value(QStringLiteral("--device"));
    const QString &oldName = positional[1];
    const QString &newName = positional[2];

    // The names the channel dialog would let the user type, and no other:
    // the name becomes an identifier of the generated code.
    if (!newName.isEmpty())
        hardware::checkChannelName(newName);
    const auto protocol = loadDocument(positional[0]);
    const TXMLROOTType root = protocol->root();
    // The device type chooses the route but is not compared with the port: the sensor is found by
    // its name. The type itself is used only by renameReferences.
    if (deviceType.isEmpty()) {
        if (const std::optional<FoundChannel> found = findChannel(root, oldName))
            renameDeclaredChannel(root, *found, newName);
        else
            renameReferences(root, oldName, newName, deviceType);
    } else if (!renameSerialSensor(root, oldName, newName)) {
        renameReferences(root, oldName, newName, deviceType);
    }
    protocol->saveAs(positional[3]);
    return 0;
}

int setFeg(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 3)
        return usageError(*findCommand(QStringLiteral("set-feg")), io);
    const auto protocol = loadDocument(arguments[0]);
    const int feg = hardware::parseGeneralFrequency(arguments[1]);
    const TXMLROOTType root = protocol->root();
    // Read before applyGeneralFrequency, which may change it; read afterwards, the message could
    // show the new value on both sides of the arrow.
    const int previous = root.EXPERIENCE().FEG();
    if (hardware::applyGeneralFrequency(root, feg))
        io.out << "FEG : " << previous << " Hz -> " << feg << " Hz\n";
    else
        io.out << "FEG inchangée : " << feg << " Hz\n";
    // Saved in both cases, so OUT is written even when the frequency was already the one asked
    // for.
    protocol->saveAs(arguments[2]);
    return 0;
}

// The command names and the --device option are repeated in the functions above as plain strings,
// so a renaming must be made in both places. A registration that returns false keeps the following
// ones from running.
const bool registered =
    registerCommand({"channels", "DOC",
                     "affiche la table des canaux, une ligne par canal et douze colonnes séparées par "
                     "des tabulations",
                     channels})
    && registerCommand({"rename-channel", "DOC ANCIEN NOUVEAU OUT [--device TYPE]",
                        "renomme (ou supprime, avec un nouveau nom vide) un canal, ou le capteur d'un port "
                        "série avec --device, comme l'éditeur du matériel ; sans canal de ce nom, renomme "
                        "seulement les références des séquences types ; le code concerné est régénéré",
                        renameChannel})
    && registerCommand({"set-feg", "DOC FEG OUT",
                        "applique une nouvelle fréquence d'échantillonnage globale aux fréquences des "
                        "canaux",
                        setFeg});

} // namespace

} // namespace tavilo::cli
