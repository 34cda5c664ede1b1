// check, resave and summary: the document as a whole.

#include "cli/Command.h"
#include "document/DocumentCheck.h"
#include "document/ProtocolDocument.h"
#include "platform/Numbers.h"

#include <memory>

namespace tavilo::cli {

namespace {

using namespace document;

// Status 2 of "check": the file could not be loaded at all.
constexpr int ExitNotLoaded = 2;

// Ends with 0 when the report holds no error and 1 when it holds at least one; a document that
// cannot be loaded gives ExitNotLoaded. A script can thus tell a faulty document from an
// unreadable one.
int check(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 1)
        return usageError(*findCommand(QStringLiteral("check")), io);
    // Declared outside the try block because the document is still needed after it. The catch
    // covers loading alone: an Error thrown later, by checkDocument for instance, goes on to the
    // caller and is not reported as status 2.
    std::unique_ptr<ProtocolDocument> protocol;
    try {
        protocol = loadDocument(arguments[0]);
    } catch (const Error &error) {
        io.err << error.message() << '\n';
        return ExitNotLoaded;
    }
    const CheckReport report = checkDocument(protocol->root());
    io.out << countsLine(report.counts) << '\n';
    // The errors of one place follow each other: the place is printed once,
    // with its first error, and its other errors below it. A deeply nested
    // document would otherwise print its long places over and over.
    const QString *place = nullptr;
    // The loop variable must stay a reference: place keeps an address inside the current error,
    // and a copy would be gone at the next turn.
    for (const DocumentError &error : report.errors) {
        // Compares with the error just before, not with all earlier ones. Errors at places A, A, B
        // print A in full, the second message indented, then B in full; the order A, B, A would
        // print A twice. Errors with an empty path have no place to share, so each is printed in
        // full.
        if (place && !error.path().isEmpty() && error.path() == *place) {
            io.out << "    " << error.message() << '\n';
            continue;
        }
        io.out << error.located() << '\n';
        // Points into report.errors, which is const and outlives the loop, so the address stays
        // valid without copying the path.
        place = &error.path();
    }
    return report.errors.isEmpty() ? 0 : 1;
}

// Loads and saves with no edit in between, so OUT holds the document as the program itself writes
// it. Unlike check, it catches nothing: an Error from loading leaves through the caller before
// saveAs is reached.
int resave(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 2)
        return usageError(*findCommand(QStringLiteral("resave")), io);
    const auto protocol = loadDocument(arguments[0]);
    protocol->saveAs(arguments[1]);
    return 0;
}

// Prints one block, then its functions, then its nested blocks by calling itself one level deeper.
// The recursion ends at blocks with no BLOC child, and document order is kept within each group.
void printBlock(const TXMLBLOCType &block, int depth, Io &io)
{
    // Two spaces per level: summary starts at depth 2, so a top block is indented by 4 spaces and
    // a block nested in it by 6.
    const QString indent(2 * depth, u' ');
    io.out << indent << "- " << block.NOM() << '\n';
    for (const TXMLFONCTIONType function : block.FONCTION()) {
        // Fresh lists for each function, so the names of one function do not run into the next. A
        // function without inputs or outputs still prints both labels, followed by nothing.
        QStringList inputs, outputs;
        for (const TXMLENTREEType input : function.ENTREE())
            inputs << input.NOM();
        for (const TXMLSORTIEType output : function.SORTIE())
            outputs << output.NOM();
        io.out << indent << "    * " << function.TITRE() << " [" << function.GENRE() << " "
               << function.FICHIER() << "] entrées : " << inputs.join(QStringLiteral(", "))
               << " ; sorties : " << outputs.join(QStringLiteral(", ")) << '\n';
    }
    for (const TXMLBLOCType nested : block.BLOC())
        printBlock(nested, depth + 1, io);
}

int summary(const QStringList &arguments, Io &io)
{
    if (arguments.size() != 1)
        return usageError(*findCommand(QStringLiteral("summary")), io);
    // Load errors are not caught here, and nothing has been printed yet when they occur.
    const auto protocol = loadDocument(arguments[0]);
    const TXMLROOTType root = protocol->root();
    const TXMLEXPERIENCEType experience = root.EXPERIENCE();

    io.out << "Expérience : " << experience.NOM() << '\n'
           << "Fréquence d'échantillonnage globale : " << experience.FEG() << " Hz\n";
    for (const TXMLDESCRIPTIFType line : experience.DESCRIPTIF())
        io.out << "  " << line.TEXT() << '\n';

    io.out << "\nEntrées analogiques (" << root.CTRLEAN().AMPLITUDE() << ", "
           << root.CTRLEAN().SEDIFF() << ")\n";
    for (const TXMLEANType c : root.EAN()) {
        io.out << "  " << c.NOM() << " : n°" << c.NUMERO() << ", " << platform::formatReal(c.FE())
               << " Hz, gain " << c.GAIN() << ", " << c.UNITE() << '\n';
    }
    io.out << "Sorties analogiques (" << root.CTRLSAN().AMPLITUDE() << ")\n";
    for (const TXMLSANType c : root.SAN())
        io.out << "  " << c.NOM() << " : n°" << c.NUMERO() << ", " << platform::formatReal(c.FE()) << " Hz\n";
    io.out << "Entrées et sorties numériques (" << platform::formatReal(root.CTRLESNUM().FE()) << " Hz)\n";
    for (const TXMLENUMType c : root.ENUM())
        io.out << "  entrée " << c.NOM() << " : bit " << c.NUMERO() << '\n';
    for (const TXMLSNUMType c : root.SNUM())
        io.out << "  sortie " << c.NOM() << " : bit " << c.NUMERO() << '\n';
    io.out << "Canaux internes\n";
    for (const TXMLCANINTType c : root.CANINT()) {
        io.out << "  " << c.NOM() << " : " << c.GENRE() << ' ' << platform::formatReal(c.FENUMPAR())
               << ", taille " << c.TAILLE() << ", " << c.FORMAT() << '\n';
    }
    io.out << "Ports séries\n";
    for (const TXMLPSERIEType c : root.PSERIE()) {
        io.out << "  port " << c.NUMERO() << " : " << c.NOM() << " (" << c.SYSTEME() << ", "
               << c.NBCAPTEURS() << " capteur(s), " << platform::formatReal(c.FREQUENCE()) << " Hz)\n";
    }

    io.out << "\nSéquences types\n";
    for (const TXMLSTType trialType : root.ST()) {
        io.out << "  " << trialType.NOM() << '\n';
        // Only the top blocks of the trial type are started from here; printBlock reaches the
        // nested ones itself, so listing them here too would print them twice.
        for (const TXMLBLOCType block : trialType.BLOC())
            printBlock(block, 2, io);
    }

    io.out << "\nSessions\n";
    for (const TXMLSESSIONType session : root.SESSION()) {
        io.out << "  " << session.NOM() << " : " << session.ESSAI().Count() << " essai(s), "
               << session.PercentDone() << " % effectués\n";
    }
    io.out << "Sujets\n";
    for (const TXMLSUJETType subject : root.SUJET())
        io.out << "  " << subject.NOM() << " : " << subject.SESSION().Count() << " session(s)\n";
    return 0;
}

// The constant exists for its initialiser, which registers the commands as a side effect. The &&
// chain stops at the first registerCommand that returns false, leaving the later ones
// unregistered. The names must match those given to findCommand above, whose result is
// dereferenced without a test.
const bool registered = registerCommand({"check", "DOC",
                                         "lit chaque valeur du document et signale les erreurs", check})
                        && registerCommand({"resave", "DOC OUT",
                                            "charge le document et l'enregistre sous OUT", resave})
                        && registerCommand({"summary", "DOC", "résume le document", summary});

} // namespace

} // namespace tavilo::cli
