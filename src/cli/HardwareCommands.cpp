// channels, rename-channel and set-feg: the channel table and what changes
// with the channels.

#include "cli/Command.h"
#include "codegen/DescriptionFile.h"
#include "document/ProtocolDocument.h"
#include "hardware/GeneralFrequency.h"
#include "hardware/InfoCanaux.h"

namespace tavilo::cli {

namespace {

using namespace document;
using hardware::TInfoCanaux;

std::unique_ptr<ProtocolDocument> loadDocument(const QString &path)
{
    auto protocol = std::make_unique<ProtocolDocument>();
    protocol->load(path);
    return protocol;
}

int channels(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 1)
        return usageError(*findCommand(QStringLiteral("channels")), io);
    const auto protocol = loadDocument(arguments[0]);
    const TInfoCanaux table = protocol->root().BuildChannelTable();
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList cells;
        for (int column = 1; column <= TInfoCanaux::ColumnCount; ++column)
            cells << table.cell(column, row);
        io.out << cells.join(u'\t') << '\n';
    }
    return 0;
}

int renameChannel(const QStringList &arguments, Io &io)
{
    const Command &command = *findCommand(QStringLiteral("rename-channel"));
    QStringList positional;
    QString deviceType;
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--device")) {
            if (++i == arguments.size())
                return usageError(command, io);
            deviceType = arguments[i];
        } else {
            positional << arguments[i];
        }
    }
    if (positional.size() != 4)
        return usageError(command, io);

    const auto protocol = loadDocument(positional[0]);
    const TXMLROOTType root = protocol->root();
    const TInfoCanaux table = root.BuildChannelTable();
    codegen::DescriptionCache cache;
    root.ST().RenameChannel(positional[1], positional[2], table, deviceType, &cache);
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
    const int previous = root.EXPERIENCE().FEG();
    if (hardware::applyGeneralFrequency(root, feg))
        io.out << "FEG : " << previous << " Hz -> " << feg << " Hz\n";
    else
        io.out << "FEG inchangée : " << feg << " Hz\n";
    protocol->saveAs(arguments[2]);
    return 0;
}

const bool registered =
    registerCommand({"channels", "DOC",
                     "affiche la table des canaux, une ligne par canal et douze colonnes séparées par "
                     "des tabulations",
                     channels})
    && registerCommand({"rename-channel", "DOC ANCIEN NOUVEAU OUT [--device TYPE]",
                        "renomme (ou supprime, avec un nouveau nom vide) un canal dans toutes les "
                        "séquences types et régénère le code concerné",
                        renameChannel})
    && registerCommand({"set-feg", "DOC FEG OUT",
                        "applique une nouvelle fréquence d'échantillonnage globale aux fréquences des "
                        "canaux",
                        setFeg});

} // namespace

} // namespace tavilo::cli
