// expand: the code stored in every block and function of a document.

#include "cli/Command.h"
#include "codegen/DescriptionFile.h"
#include "codegen/TrialTypeExpansion.h"
#include "document/ProtocolDocument.h"
#include "hardware/ChannelTable.h"
#include "shell/Configuration.h"

#include <QFileInfo>

namespace tavilo::cli {

namespace {

using namespace document;

// Works on the document in memory and writes the result under the second path; the first path is
// only read, unless both name the same file.
int expand(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 2)
        return usageError(*findCommand(QStringLiteral("expand")), io);
    const shell::Configuration &configuration = shell::programConfiguration();
    // Refused before the document is loaded, so no output file is written with functions that have
    // lost their code.
    requireFunctionLibrary(configuration);
    const QString directory = configuration.RepFichiersInf;

    ProtocolDocument protocol;
    protocol.load(arguments[0]);
    const TXMLROOTType root = protocol.root();
    // Built once from the whole document, then used for all its trial types, as is the description
    // cache, which starts empty at each command.
    const hardware::TInfoCanaux table = hardware::BuildChannelTable(root, configuration);
    codegen::DescriptionCache cache;
    // Changes the document through root, which is why saveAs() on protocol writes the new code.
    const codegen::ExpansionCounts counts =
        codegen::expandAllTrialTypes(root, codegen::expansionSettings(configuration), table, cache);
    protocol.saveAs(arguments[1]);
    io.out << counts.blocks << " bloc(s) et " << counts.functions << " fonction(s) développés\n";
    return 0;
}

const bool registered = registerCommand(
    {"expand", "DOC OUT",
     "régénère le code de chaque bloc et de chaque fonction à partir des fichiers de description et "
     "enregistre le document sous OUT",
     expand});

} // namespace

} // namespace tavilo::cli
