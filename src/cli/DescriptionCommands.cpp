// tree, the trial-type, block and function commands, the function-library
// exchange, and global-view: the description of trial types, as the
// "Description (F3)" page edits it.
//
// Blocks and functions are named as in description/Addresses.h ("2.1",
// "2.1:3"). The files a trial type has under the experiments directory are
// those beside DOC, as in the program once DOC is open.

#include "cli/Command.h"
#include "description/Addresses.h"
#include "description/Blocks.h"
#include "description/FunctionLibraries.h"
#include "description/Functions.h"
#include "description/GlobalView.h"
#include "description/Regeneration.h"
#include "description/TrialTypes.h"
#include "description/XMLClassesEchanges.h"
#include "document/ProtocolDocument.h"
#include "codegen/FunctionNumber.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "shell/Configuration.h"

#include <QFileInfo>

#include <memory>

namespace tavilo::cli {

namespace {

using namespace document;
using namespace description;

const shell::Configuration &configuration()
{
    return shell::programConfiguration();
}

// The document of a command, and where its files are.
struct Opened
{
    std::unique_ptr<ProtocolDocument> protocol;
    QString folder; // RepManips for this document, and the folder of its stimulus files

    // Returns a handle on the document, not a copy: edits made through it are what saveAs()
    // writes. They are possible on a const Opened too, since only the pointer is const there.
    TXMLROOTType root() const { return protocol->root(); }
};

// The folder comes from the path of the input, not from that of the output, so the commands that
// touch accompanying files act beside DOC even when OUT is elsewhere.
Opened open(const QString &path)
{
    Opened opened{std::make_unique<ProtocolDocument>(), platform::directoryOf(path)};
    opened.protocol->load(path);
    return opened;
}

// Checked before anything changes on disk, so that a command that cannot
// save its result leaves every file as it was.
void checkOutput(const QString &out)
{
    // Looks at the parent directory, since OUT need not exist yet: for out/a.xml, it is out that
    // must exist and be writable.
    const QFileInfo folder(QFileInfo(out).absolutePath());
    if (!folder.isDir() || !folder.isWritable())
        throw Error(QStringLiteral("Impossible d'enregistrer \"%1\" : le répertoire n'existe pas ou n'est pas "
                                   "accessible en écriture")
                        .arg(out));
}

// Messages go to standard error and do not change the exit status: the commands that print them go
// on to save and return 0.
void printMessages(const QStringList &messages, Io &io)
{
    for (const QString &message : messages)
        io.err << message << '\n';
}

// Dereferences the lookup without a test, so the name must be exactly one of those registered at
// the end of this file.
const Command &self(const char *name)
{
    return *findCommand(QLatin1String(name));
}

// ---------------------------------------------------------------- tree

void printBlock(const TXMLBLOCType &block, int depth, Io &io)
{
    // Two spaces per level: a block at depth 1 is indented by 2 and its functions by 4.
    const QString indent(2 * depth, u' ');
    io.out << indent << blockPath(block) << '\t' << block.GENRE() << '\t' << block.NOM() << '\n';
    // The functions of a block are listed before its nested blocks, so they stand directly under
    // the block they belong to.
    for (const TXMLFONCTIONType function : block.FONCTION()) {
        io.out << indent << "  " << functionAddress(function) << '\t' << codegen::functionNumber(function) << '\t'
               << function.GENRE() << '\t' << function.FICHIER() << '\t' << function.TITRE() << '\n';
    }
    // Goes one level deeper for each nested block and ends at the blocks that contain none.
    for (const TXMLBLOCType nested : block.BLOC())
        printBlock(nested, depth + 1, io);
}

// Prints each top-level block at depth 0 and leaves the nesting to printBlock(). Nothing is saved.
int tree(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 2)
        return usageError(self("tree"), io);
    const Opened doc = open(arguments[0]);
    for (const TXMLBLOCType block : trialTypeNamed(doc.root(), arguments[1]).BLOC())
        printBlock(block, 0, io);
    return 0;
}

// ---------------------------------------------------------------- trial types

int newTrialTypeCommand(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 3)
        return usageError(self("new-trial-type"), io);
    const Opened doc = open(arguments[0]);
    checkOutput(arguments[2]);
    TXMLROOTType root = doc.root();
    // The name is checked before the trial type is created, because newTrialType() receives no
    // name: the new entry gets its name only from the renaming that follows.
    checkTrialTypeName(root, arguments[1]);
    printMessages(renameTrialType(root, newTrialType(root), arguments[1], doc.folder), io);
    doc.protocol->saveAs(arguments[2]);
    return 0;
}

int renameTrialTypeCommand(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 4)
        return usageError(self("rename-trial-type"), io);
    const Opened doc = open(arguments[0]);
    // Renaming also touches the generated files and the test directory, so an output that cannot
    // be saved must be refused before it starts.
    checkOutput(arguments[3]);
    TXMLROOTType root = doc.root();
    printMessages(renameTrialType(root, trialTypeNamed(root, arguments[1]), arguments[2], doc.folder), io);
    doc.protocol->saveAs(arguments[3]);
    return 0;
}

int deleteTrialTypeCommand(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 3)
        return usageError(self("delete-trial-type"), io);
    const Opened doc = open(arguments[0]);
    checkOutput(arguments[2]);
    TXMLROOTType root = doc.root();
    // The deletion takes a position, so the name is translated first.
    const int position = positionOf(root, trialTypeNamed(root, arguments[1]));
    // Files are removed here, before the document is saved. This is why the output folder was
    // checked above: a failure afterwards would leave the old document without its files.
    printMessages(deleteTrialType(root, position, doc.folder), io);
    doc.protocol->saveAs(arguments[2]);
    return 0;
}

int replaceTrialTypeCommand(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 4)
        return usageError(self("replace-trial-type"), io);
    const Opened doc = open(arguments[0]);
    checkOutput(arguments[3]);
    TXMLROOTType root = doc.root();
    // Both trial types are looked up by name before the list changes. The target is kept as a
    // position, the source as a copy.
    const int target = positionOf(root, trialTypeNamed(root, arguments[1]));
    // Taken before the target is replaced, so the content to insert no longer depends on what
    // happens to the list, even when both names are the same.
    const XmlFragment copy(trialTypeNamed(root, arguments[2]));
    QStringList messages;
    // Messages come back through the last parameter and are printed before the save, so they are
    // shown even if saving fails.
    replaceTrialType(root, target, copy, doc.folder, messages);
    printMessages(messages, io);
    doc.protocol->saveAs(arguments[3]);
    return 0;
}

// ---------------------------------------------------------------- blocks

int insertBlock(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 5)
        return usageError(self("insert-block"), io);
    const Opened doc = open(arguments[0]);
    const TXMLBLOCType current = blockAt(trialTypeNamed(doc.root(), arguments[1]), arguments[2]);
    const QString &where = arguments[3];
    TXMLBLOCType inserted;
    // The three words choose where the new block goes in relation to the current one. Any other
    // word ends in the usage error before saveAs(), so no output is written.
    if (where == QLatin1String("before"))
        inserted = insertBlockBefore(current);
    else if (where == QLatin1String("after"))
        inserted = insertBlockAfter(current);
    else if (where == QLatin1String("inside"))
        inserted = includeBlock(current);
    else
        return usageError(self("insert-block"), io);
    // Saved before the path is printed: a path on standard output means that the document was
    // written.
    doc.protocol->saveAs(arguments[4]);
    io.out << blockPath(inserted) << '\n';
    return 0;
}

int defineBlockCommand(const QStringList &arguments, Io &io)
{
    const qsizetype count = arguments.size();
    // Five arguments are DOC ST CHEMIN NORMAL OUT; eight add P1 P2 P3 before OUT.
    if (count != 5 && count != 8)
        return usageError(self("define-block"), io);
    const BlockDefinition definition{arguments[3], arguments.value(4), arguments.value(5), arguments.value(6)};
    const bool normal = definition.kind == QLatin1String("NORMAL");
    // The kind and the number of arguments must agree: NORMAL with eight arguments is refused, and
    // so is FOR with five. The spelling of the other kinds is not checked here.
    if (normal != (count == 5))
        return usageError(self("define-block"), io);
    const Opened doc = open(arguments[0]);
    TXMLBLOCType block = blockAt(trialTypeNamed(doc.root(), arguments[1]), arguments[2]);
    defineBlock(block, definition);
    // OUT is the last argument in both forms, at index 4 or 7.
    doc.protocol->saveAs(arguments.last());
    // Read back from the block after its definition, so the name printed is the resulting one.
    io.out << block.NOM() << '\n';
    return 0;
}

int deleteBlockCommand(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 4)
        return usageError(self("delete-block"), io);
    const Opened doc = open(arguments[0]);
    // Deleting a block can also delete stimulus files that are no longer used, so the output
    // folder is checked first.
    checkOutput(arguments[3]);
    const TXMLBLOCType block = blockAt(trialTypeNamed(doc.root(), arguments[1]), arguments[2]);
    printMessages(deleteBlock(block, doc.folder), io);
    doc.protocol->saveAs(arguments[3]);
    return 0;
}

int pasteBlockCommand(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 5)
        return usageError(self("paste-block"), io);
    const Opened doc = open(arguments[0]);
    // Both addresses are resolved in this trial type; the command does not copy from one trial
    // type to another.
    const TXMLSTType trialType = trialTypeNamed(doc.root(), arguments[1]);
    // The source is copied before the paste, so the content inserted is the one from before the
    // change, even if the destination is the source itself or lies inside it.
    const XmlFragment copy(blockAt(trialType, arguments[2]));
    pasteBlock(blockAt(trialType, arguments[3]), copy.as<TXMLBLOCType>());
    doc.protocol->saveAs(arguments[4]);
    return 0;
}

// ---------------------------------------------------------------- functions

int addFunctionCommand(const QStringList &arguments, Io &io)
{
    // The two options may stand anywhere among the positional arguments. An unknown option, a
    // repeated one or one without a value gives no result and leads to the usage error.
    const auto parsed = parseArguments(arguments, {QStringLiteral("--file"), QStringLiteral("--title")});
    if (!parsed || parsed->positional.size() != 5)
        return usageError(self("add-function"), io);
    const QStringList &positional = parsed->positional;
    const FunctionKind kind = kindOfGenre(positional[3]);
    const Opened doc = open(positional[0]);
    TXMLBLOCType block = blockAt(trialTypeNamed(doc.root(), positional[1]), positional[2]);
    TXMLFONCTIONType function = addFunction(block, kind);
    // Set before the code is regenerated below, so that regeneration works on a function that
    // already has its title.
    if (parsed->options.contains(QStringLiteral("--title")))
        function.setTITRE(parsed->options[QStringLiteral("--title")]);
    // Code is generated only when a description file is named; without --file the function is
    // saved as addFunction() made it, apart from the title.
    if (parsed->options.contains(QStringLiteral("--file"))) {
        function.setFICHIER(parsed->options[QStringLiteral("--file")]);
        regenerateFunction(function, configuration());
    }
    doc.protocol->saveAs(positional[4]);
    io.out << functionAddress(function) << '\n';
    return 0;
}

int bind(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 7)
        return usageError(self("bind"), io);
    const QString &side = arguments[3];
    // Checked before the document is opened. Below, a single comparison with "out" is then enough
    // to tell the two sides apart.
    if (side != QLatin1String("in") && side != QLatin1String("out"))
        return usageError(self("bind"), io);
    const int number = platform::toInt(arguments[4]);
    const Opened doc = open(arguments[0]);
    TXMLFONCTIONType function = functionAt(trialTypeNamed(doc.root(), arguments[1]), arguments[2]);
    // Users count inputs and outputs from 1 and bindChannel() from 0: "in 1" becomes false with
    // index 0, "out 3" becomes true with index 2.
    bindChannel(function, side == QLatin1String("out"), number - 1, arguments[5],
                channelTable(doc.root(), configuration()));
    // Comes after the binding so that the stored code is produced from the new channel; the other
    // way round, the document would keep the code of the old one.
    regenerateFunction(function, configuration());
    doc.protocol->saveAs(arguments[6]);
    return 0;
}

int moveFunction(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 6)
        return usageError(self("move-function"), io);
    const QString &mode = arguments[4];
    // Only the two exact words are accepted, so a misspelt "copy" is refused instead of being
    // carried out as a move.
    if (mode != QLatin1String("move") && mode != QLatin1String("copy"))
        return usageError(self("move-function"), io);
    const Opened doc = open(arguments[0]);
    const TXMLSTType trialType = trialTypeNamed(doc.root(), arguments[1]);
    const TXMLFONCTIONType function = functionAt(trialType, arguments[2]);
    // The last argument is true for a copy. Source and destination are looked up in the same trial
    // type.
    const TXMLFONCTIONType moved =
        moveToBlock(function, blockAt(trialType, arguments[3]), mode == QLatin1String("copy"));
    doc.protocol->saveAs(arguments[5]);
    // This is the address of the function in its destination block, which later commands need, not
    // the one that was given.
    io.out << functionAddress(moved) << '\n';
    return 0;
}

int deleteFunctionCommand(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 4)
        return usageError(self("delete-function"), io);
    const Opened doc = open(arguments[0]);
    const TXMLFONCTIONType function = functionAt(trialTypeNamed(doc.root(), arguments[1]), arguments[2]);
    // A script is never asked: the stimulus file of a Stimulus stays.
    deleteFunction(function, false, doc.folder);
    doc.protocol->saveAs(arguments[3]);
    return 0;
}

// ---------------------------------------------------------------- function libraries

int exchange(const QStringList &arguments, Io &io)
{
    // Writes only the exchange file: the document is read and not saved. Together with
    // apply-exchange, it does the two halves of a library's work on a function from a script.
    if (arguments.size() != 4)
        return usageError(self("exchange"), io);
    const Opened doc = open(arguments[0]);
    const TXMLFONCTIONType function = functionAt(trialTypeNamed(doc.root(), arguments[1]), arguments[2]);
    // Refuses a function that no library can edit before the exchange file is created.
    requireLibraryFunction(function);
    writeExchangeFile(arguments[3], function, function.FICHIER(), channelTable(doc.root(), configuration()));
    return 0;
}

int applyExchange(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 5)
        return usageError(self("apply-exchange"), io);
    const Opened doc = open(arguments[0]);
    // Checked before the exchange file is read, so an output folder that cannot be used is
    // reported first.
    checkOutput(arguments[4]);
    TXMLFONCTIONType function = functionAt(trialTypeNamed(doc.root(), arguments[1]), arguments[2]);
    requireLibraryFunction(function);
    // The exchange file is read in full before the function is changed, since it is an argument of
    // the call.
    applyExchangedFunction(function, readExchangeFile(arguments[3]));
    // The code stored in the function still corresponds to its state before the exchange, so it is
    // produced again before the save.
    regenerateFunction(function, configuration());
    doc.protocol->saveAs(arguments[4]);
    return 0;
}

// Needs no document: it lists the two configured directories, Actions first, then Traitements. The
// letters are those that add-function takes as the kind of a function.
int libraries(const QStringList &arguments, Io &io)
{
    if (!arguments.isEmpty())
        return usageError(self("libraries"), io);
    for (const QString &name : libraryNames(configuration().RepActions))
        io.out << "A\t" << name << '\n';
    for (const QString &name : libraryNames(configuration().RepTraitements))
        io.out << "T\t" << name << '\n';
    return 0;
}

// ---------------------------------------------------------------- global view

int globalView(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 2)
        return usageError(self("global-view"), io);
    const Opened doc = open(arguments[0]);
    const TXMLSTType trialType = trialTypeNamed(doc.root(), arguments[1]);
    // Writes the page beside DOC and prints the path it returns. The document itself is not saved.
    io.out << writeGlobalView(doc.root(), trialType, configuration().RepRacine, doc.folder) << '\n';
    return 0;
}

// The registrations are chained in one initialiser; each returns true, so the chain reaches the
// last one. A name changed here must also be changed in the self() call of its command, or the
// usage error would dereference a null pointer.
const bool registered =
    registerCommand({"tree", "DOC ST",
                     "affiche les blocs et les fonctions de la Séquence type ST (blocs \"2.1\", fonctions "
                     "\"2.1:3\")",
                     tree})
    && registerCommand({"new-trial-type", "DOC NOM OUT",
                        "ajoute une Séquence type nommée NOM (blocs DEBUT, NORMAL, FIN) et enregistre sous OUT",
                        newTrialTypeCommand})
    && registerCommand({"rename-trial-type", "DOC ANCIEN NOUVEAU OUT",
                        "renomme une Séquence type, ses essais, ses fichiers générés et son répertoire de test",
                        renameTrialTypeCommand})
    && registerCommand({"delete-trial-type", "DOC NOM OUT",
                        "supprime une Séquence type, ses fichiers et son répertoire de test ; ses essais "
                        "deviennent \"?\"",
                        deleteTrialTypeCommand})
    && registerCommand({"replace-trial-type", "DOC CIBLE SOURCE OUT",
                        "remplace la Séquence type CIBLE par une copie de SOURCE (placée en fin de liste)",
                        replaceTrialTypeCommand})
    && registerCommand({"insert-block", "DOC ST CHEMIN before|after|inside OUT",
                        "insère un bloc NORMAL avant, après ou dans le bloc CHEMIN et affiche son chemin",
                        insertBlock})
    && registerCommand({"define-block", "DOC ST CHEMIN NORMAL|FOR|DO|IF [P1 P2 P3] OUT",
                        "définit le type et les paramètres d'un bloc, régénère son code et affiche son nom",
                        defineBlockCommand})
    && registerCommand({"delete-block", "DOC ST CHEMIN OUT",
                        "supprime un bloc avec ses fonctions et ses fichiers stimulus inutilisés",
                        deleteBlockCommand})
    && registerCommand({"paste-block", "DOC ST DE VERS OUT", "copie le bloc DE et le colle dans le bloc VERS",
                        pasteBlockCommand})
    && registerCommand({"add-function", "DOC ST CHEMIN A|T|S OUT [--file NOM] [--title TEXTE]",
                        "ajoute une Action, un Traitement ou un Stimulus au bloc et affiche son adresse",
                        addFunctionCommand})
    && registerCommand({"bind", "DOC ST FONCTION in|out N VOIE OUT",
                        "affecte la voie à la N-ième entrée ou sortie de la fonction et régénère son code",
                        bind})
    && registerCommand({"move-function", "DOC ST FONCTION CHEMIN move|copy OUT",
                        "déplace ou copie une Action ou un Traitement à la fin du bloc CHEMIN",
                        moveFunction})
    && registerCommand({"delete-function", "DOC ST FONCTION OUT",
                        "supprime une fonction (le fichier d'un Stimulus est conservé)", deleteFunctionCommand})
    && registerCommand({"exchange", "DOC ST FONCTION OUT.xml",
                        "écrit le document d'échange que la bibliothèque de la fonction recevrait", exchange})
    && registerCommand({"apply-exchange", "DOC ST FONCTION IN.xml OUT",
                        "applique à la fonction un document d'échange réécrit par sa bibliothèque, régénère son "
                        "code et enregistre sous OUT",
                        applyExchange})
    && registerCommand({"libraries", "",
                        "liste les bibliothèques d'Actions (A) et de Traitements (T) trouvées, une par ligne",
                        libraries})
    && registerCommand({"global-view", "DOC ST",
                        "écrit la vue globale HTML de la Séquence type à côté de DOC et affiche son chemin",
                        globalView});

} // namespace

} // namespace tavilo::cli
