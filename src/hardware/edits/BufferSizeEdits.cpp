#include "hardware/edits/BufferSizeEdits.h"

#include "codegen/DescriptionFile.h"
#include "codegen/FunctionCode.h"
#include "document/XMLClasses.h"
#include "hardware/ChannelTable.h"
#include "hardware/SerialSensors.h"
#include "hardware/edits/ChannelRenaming.h"
#include "platform/Numbers.h"
#include "settings/Configuration.h"

#include <functional>

namespace tavilo::edits {

using namespace document;
using hardware::TInfoCanaux;

namespace {

// A name that is renamed to itself, so that the functions bound to it are
// expanded again; a sensor's name goes with its device type, which walks
// every value the sensor delivers.
struct Refresh
{
    QString name;
    QString deviceType;
    bool operator==(const Refresh &) const = default;
};

// What one channel's new size is written to, and what must be expanded
// again afterwards.
struct Target
{
    std::function<void(int)> write;
    QList<Refresh> refreshes;
};

template <class List>
bool findPlain(const List &list, const QString &name, QList<Target> &targets)
{
    for (auto channel : list) {
        if (channel.NOM() == name) {
            targets.append({[channel](int size) mutable { channel.setTAILLETAMPON(size); }, {{name, {}}}});
            return true;
        }
    }
    return false;
}

// An internal channel, or an array or one of its elements: the elements
// share the array's buffer, so all of them are expanded again.
bool findInternal(const TXMLCANINTTypeList &list, const QString &name, QList<Target> &targets)
{
    for (TXMLCANINTType channel : list) {
        const QString arrayName = channel.NOM();
        const int size = channel.TAILLE();
        QList<Refresh> names{{arrayName, {}}};
        bool matches = arrayName == name;
        for (int k = 1; size >= 2 && k <= size; ++k) {
            const QString element = arrayName + QLatin1Char('[') + QString::number(k) + QLatin1Char(']');
            names.append({element, {}});
            matches = matches || element == name;
        }
        if (matches) {
            targets.append({[channel](int s) mutable { channel.setTAILLETAMPON(s); }, names});
            return true;
        }
    }
    return false;
}

// The port whose sensor delivers that value: its name followed by one of
// the sensor's suffixes. The name alone would also match a longer sensor
// name that starts with it.
bool findSerial(const TXMLPSERIETypeList &ports, const QString &name, QList<Target> &targets)
{
    for (TXMLPSERIEType port : ports) {
        const QString sensor = port.NOM();
        const QString device = port.SYSTEME();
        if (!name.startsWith(sensor))
            continue;
        if (!hardware::serialRenameSuffixes(device).contains(name.mid(sensor.size())))
            continue;
        targets.append({[port](int size) mutable { port.setTAILLETAMPON(size); }, {{sensor, device}}});
        return true;
    }
    return false;
}

Target targetOf(const TXMLROOTType &root, const TInfoCanaux &table, const QString &name)
{
    const int row = table.indexOf(name);
    if (row < 0) {
        throw Error(QStringLiteral("Le canal \"%1\" n'existe pas dans la table des canaux : la taille de son "
                                   "tampon de transfert ne peut pas être changée.")
                        .arg(name));
    }
    QList<Target> found;
    if (table.cell(TInfoCanaux::Serial, row) == QLatin1String("1")) {
        findSerial(root.PSERIE(), name, found);
    } else {
        findPlain(root.EAN(), name, found) || findPlain(root.SAN(), name, found)
            || findPlain(root.ENUM(), name, found) || findPlain(root.SNUM(), name, found)
            || findInternal(root.CANINT(), name, found);
    }
    if (found.isEmpty()) {
        throw Error(QStringLiteral("Aucune déclaration du canal \"%1\" ne porte de taille de tampon.").arg(name));
    }
    return found.first();
}

[[noreturn]] void refuseBufferSize(const QString &text)
{
    throw Error(QStringLiteral("La taille du tampon de transfert doit être un nombre entier d'au moins 1 "
                               "(\"%1\" ne convient pas).")
                    .arg(text.trimmed()));
}

} // namespace

int parseBufferSize(const QString &text)
{
    const std::optional<int> size = platform::parseInt(QStringView(text));
    if (!size || *size < 1)
        refuseBufferSize(text);
    return *size;
}

void setBufferSize(const TXMLROOTType &root, const QStringList &channels, int size,
                   const settings::Configuration &configuration)
{
    if (size < 1)
        refuseBufferSize(QString::number(size));

    // Every name is checked before the first size is written.
    const TInfoCanaux before = hardware::BuildChannelTable(root, configuration);
    QList<Target> targets;
    for (const QString &name : channels)
        targets.append(targetOf(root, before, name));

    QList<Refresh> refreshes;
    for (Target &target : targets) {
        target.write(size);
        for (const Refresh &refresh : target.refreshes) {
            if (!refreshes.contains(refresh))
                refreshes.append(refresh);
        }
    }

    // The sizes do not move any data index: renaming each channel to itself
    // expands again exactly the functions bound to it.
    const TInfoCanaux table = hardware::BuildChannelTable(root, configuration);
    const codegen::ExpansionSettings settings = codegen::expansionSettings(configuration);
    codegen::DescriptionCache cache;
    for (const Refresh &refresh : refreshes)
        RenameChannel(root.ST(), refresh.name, refresh.name, table, settings, refresh.deviceType, &cache);
}

} // namespace tavilo::edits
