/*
 * Reads a protocol document from its root through the typed getters and turns each DocumentError
 * they throw into an entry of one list, so that a single run can report many faults. checkDocument
 * drives the walk: Walker goes down from an item to its children, forEachCounted gives the sizes
 * of the root's lists, and both fill the same CheckReport. The search for duplicate channel names
 * is a second pass over the channels, which relies on the first having reported the names that
 * cannot be read.
 */
#include "document/DocumentCheck.h"

#include <QSet>

namespace tavilo::document {

namespace {

// Every value the system reads, read through its typed getter. The
// placeholder children (DUMMYNODEEXPE, DUMMYNODEST, DUMMYNODEBLOC) are not
// among them: nothing reads them and the program never writes them, so a
// trial type or a block it created has none.
class Walker
{
public:
    explicit Walker(QList<DocumentError> &errors)
        : m_errors(errors)
    {
    }

    // The one place where the walk catches a DocumentError. A call covers one value, so a failure
    // costs only that value and the caller goes on with the next; an exception of another type
    // still ends the walk.
    template <class Read>
    void read(Read &&readValue)
    {
        try {
            readValue();
        } catch (const DocumentError &error) {
            m_errors.append(error);
        }
    }

    // Reads each value through its typed getter.
    template <class Node, class... Getters>
    void values(const Node &node, Getters... getters)
    {
        (read([&] { (void)(node.*getters)(); }), ...);
    }

    // Text that does not convert makes the getter throw and is recorded by read(), while a number
    // that converts but is neither 0 nor 1 is recorded here. With 2 the getter succeeds and the
    // entry says that '2' is not a flag; name serves only that message.
    template <class Node, class Getter>
    void flag(const Node &node, const char *name, Getter getter)
    {
        read([&] {
            const int value = (node.*getter)();
            if (value != 0 && value != 1) {
                m_errors.append(DocumentError(
                    QStringLiteral("'%1' n'est pas un drapeau (0 ou 1 attendu) (attribut %2)")
                        .arg(value)
                        .arg(QString::fromLatin1(name)),
                    node.path()));
            }
        });
    }

    // A single child: its absence is reported, its content walked.
    template <class Child, class Node, class Visit>
    void child(const Node &node, Child (Node::*getter)() const, Visit &&visit)
    {
        // A getter that throws leaves found as it was built, and the null test then skips the
        // visit. The missing child gives one error, not one more for each value it should have
        // held.
        Child found;
        read([&] { found = (node.*getter)(); });
        if (!found.isNull())
            visit(found);
    }

    void code(const TXMLCodeVariantType &variant)
    {
        // The section of a line is ignored, since lines are read the same way in each.
        variant.forEachLine(
            [&](CodeSection, const TXMLCodeLineType &line) { values(line, &TXMLCodeLineType::TEXTView); });
    }

    void function(const TXMLFONCTIONType &f)
    {
        values(f, &TXMLFONCTIONType::GENREView, &TXMLFONCTIONType::TITREView, &TXMLFONCTIONType::FICHIERView,
               &TXMLFONCTIONType::DUREE);
        for (const auto slot : f.ENTREE())
            values(slot, &TXMLSlotType::NOMView);
        for (const auto slot : f.SORTIE())
            values(slot, &TXMLSlotType::NOMView);
        for (const auto slot : f.PARAM())
            values(slot, &TXMLSlotType::NOMView);
        // The slot lists above may be empty without an error, but both code variants go through
        // child(), which expects them to be present.
        child(f, &TXMLFONCTIONType::ADBASIC, [&](const TXMLCodeVariantType &v) { code(v); });
        child(f, &TXMLFONCTIONType::PASCAL, [&](const TXMLCodeVariantType &v) { code(v); });
    }

    void block(const TXMLBLOCType &b)
    {
        values(b, &TXMLBLOCType::NOMView, &TXMLBLOCType::GENREView, &TXMLBLOCType::PARAM1View,
               &TXMLBLOCType::PARAM2View, &TXMLBLOCType::PARAM3View, &TXMLBLOCType::ADBASICCODE1View,
               &TXMLBLOCType::ADBASICCODE2View, &TXMLBLOCType::DELPHICODE1View, &TXMLBLOCType::DELPHICODE2View);
        for (const TXMLFONCTIONType f : b.FONCTION())
            function(f);
        // Blocks nest, so this recursion goes as deep as they do. A block's own values and
        // functions are read before the blocks inside it.
        for (const TXMLBLOCType nested : b.BLOC())
            block(nested);
    }

    void trialType(const TXMLSTType &st)
    {
        values(st, &TXMLSTType::NOMView);
        // Flags do not go through values(), which would accept a number such as 2.
        flag(st, "FULLSCREEN", &TXMLSTType::FULLSCREEN);
        flag(st, "STATUSBAR", &TXMLSTType::STATUSBAR);
        for (const TXMLBLOCType b : st.BLOC())
            block(b);
        for (const auto item : st.LISTECANAUXENREG())
            values(item, &TXMLListeCanauxEnregVisuType::NOMCANALView);
        for (const auto item : st.LISTECANAUXVISU())
            values(item, &TXMLListeCanauxEnregVisuType::NOMCANALView);
        for (const TXMLListeGraphesType graph : st.GRAPHES()) {
            values(graph, &TXMLListeGraphesType::GENREView, &TXMLListeGraphesType::TEMPSVISU,
                   &TXMLListeGraphesType::YMIN, &TXMLListeGraphesType::YMAX,
                   &TXMLListeGraphesType::XMIN, &TXMLListeGraphesType::XMAX);
            flag(graph, "ECHELLEYAUTO", &TXMLListeGraphesType::ECHELLEYAUTO);
            flag(graph, "ECHELLEXAUTO", &TXMLListeGraphesType::ECHELLEXAUTO);
            for (const TXMLListeCourbesType curve : graph.COURBES()) {
                values(curve, &TXMLListeCourbesType::NOMCANALORDOView,
                       &TXMLListeCourbesType::NOMCANALABSCView, &TXMLListeCourbesType::COLOR);
            }
        }
    }

    // Serves both the sessions directly under the root and those of a subject.
    void session(const TXMLSESSIONType &s)
    {
        values(s, &TXMLSESSIONType::NOMView);
        for (const TXMLESSAIType trial : s.ESSAI())
            values(trial, &TXMLESSAIType::NOMSTView, &TXMLESSAIType::MODEDEMView, &TXMLESSAIType::ETATView);
    }

private:
    // Refers to the list of the report being built, which has to outlive the walker.
    QList<DocumentError> &m_errors;
};

// A second channel carrying a name already taken is never reached by its
// name (the channel table finds the first): the document loads, the check
// says which one.
void reportDuplicateChannelNames(const TXMLROOTType &root, QList<DocumentError> &errors)
{
    // One set for the five channel lists, so a name is compared across them and not only within
    // its own list. If "A" names an EAN, a SAN and a CANINT channel, the first is remembered and
    // the other two are each reported with their own path. The comparison is exact: "A" and "a"
    // are two names.
    QSet<QString> seen;
    const auto note = [&](const auto &channel) {
        QString name;
        try {
            name = channel.NOM();
        } catch (const DocumentError &) {
            return; // already reported with the channel's other values
        }
        if (!seen.contains(name)) {
            seen.insert(name);
            return;
        }
        errors.append(DocumentError(
            QStringLiteral("Le nom de canal « %1 » est déjà celui d'un autre canal : ce canal ne peut pas être "
                           "atteint par son nom")
                .arg(name),
            channel.path()));
    };
    // The order of these loops decides which channel counts as the first holder of a name and
    // which ones are reported.
    for (const TXMLEANType c : root.EAN())
        note(c);
    for (const TXMLSANType c : root.SAN())
        note(c);
    for (const TXMLDigitalChannelType c : root.ENUM())
        note(c);
    for (const TXMLDigitalChannelType c : root.SNUM())
        note(c);
    for (const TXMLCANINTType c : root.CANINT())
        note(c);
}

// Counts while visiting, so the list is gone through once. An item whose values cannot be read is
// still counted, because the walker records errors instead of throwing them; an empty list gives
// 0.
template <class List, class Visit>
int forEachCounted(const List &list, Visit &&visit)
{
    int count = 0;
    for (const auto item : list) {
        visit(item);
        ++count;
    }
    return count;
}

} // namespace

CheckReport checkDocument(const TXMLROOTType &root)
{
    CheckReport report;
    Walker walk(report.errors);
    RootCounts &counts = report.counts;

    walk.child(root, &TXMLROOTType::EXPERIENCE, [&](const TXMLEXPERIENCEType &e) {
        walk.values(e, &TXMLEXPERIENCEType::FEG, &TXMLEXPERIENCEType::NBSESSIONS,
                    &TXMLEXPERIENCEType::NOMView);
        for (const TXMLDESCRIPTIFType line : e.DESCRIPTIF())
            walk.values(line, &TXMLDESCRIPTIFType::TEXTView);
    });
    walk.child(root, &TXMLROOTType::CTRLEAN, [&](const TXMLCTRLEANType &c) {
        walk.values(c, &TXMLCTRLEANType::AMPLITUDEView, &TXMLCTRLEANType::SEDIFFView);
    });
    walk.child(root, &TXMLROOTType::CTRLSAN,
               [&](const TXMLCTRLSANType &c) { walk.values(c, &TXMLCTRLSANType::AMPLITUDEView); });
    walk.child(root, &TXMLROOTType::CTRLESNUM,
               [&](const TXMLCTRLESNUMType &c) { walk.values(c, &TXMLCTRLESNUMType::FE); });

    counts.EAN = forEachCounted(root.EAN(), [&](const TXMLEANType &c) {
        walk.values(c, &TXMLEANType::NOMView, &TXMLEANType::FE, &TXMLEANType::GAIN,
                    &TXMLEANType::NUMERO, &TXMLEANType::UNITEView, &TXMLEANType::AMIN,
                    &TXMLEANType::AMAX, &TXMLEANType::UMIN, &TXMLEANType::UMAX,
                    &TXMLEANType::TAILLETAMPON);
    });
    counts.SAN = forEachCounted(root.SAN(), [&](const TXMLSANType &c) {
        walk.values(c, &TXMLSANType::NOMView, &TXMLSANType::FE, &TXMLSANType::NUMERO,
                    &TXMLSANType::TAILLETAMPON);
    });
    // ENUM and SNUM hold the same type, so one visitor serves both lists.
    const auto digital = [&](const TXMLDigitalChannelType &c) {
        walk.values(c, &TXMLDigitalChannelType::NOMView, &TXMLDigitalChannelType::NUMERO,
                    &TXMLDigitalChannelType::TAILLETAMPON);
    };
    counts.ENUM = forEachCounted(root.ENUM(), digital);
    counts.SNUM = forEachCounted(root.SNUM(), digital);
    counts.CANINT = forEachCounted(root.CANINT(), [&](const TXMLCANINTType &c) {
        walk.values(c, &TXMLCANINTType::NOMView, &TXMLCANINTType::GENREView, &TXMLCANINTType::FENUMPAR,
                    &TXMLCANINTType::TAILLE, &TXMLCANINTType::FORMATView, &TXMLCANINTType::VALEUR,
                    &TXMLCANINTType::TAILLETAMPON);
        walk.flag(c, "PROPAG", &TXMLCANINTType::PROPAG);
    });
    // Has to come after the five channel lists: a channel whose name cannot be read is skipped
    // there without a word, on the ground that the walk above has already recorded it.
    reportDuplicateChannelNames(root, report.errors);
    counts.PSERIE = forEachCounted(root.PSERIE(), [&](const TXMLPSERIEType &c) {
        walk.values(c, &TXMLPSERIEType::NUMERO, &TXMLPSERIEType::NOMView, &TXMLPSERIEType::SYSTEMEView,
                    &TXMLPSERIEType::BAUDRATE, &TXMLPSERIEType::NBBITDATA,
                    &TXMLPSERIEType::NBBITSTOP, &TXMLPSERIEType::PARITEView, &TXMLPSERIEType::FLUXView,
                    &TXMLPSERIEType::MODEView, &TXMLPSERIEType::FREQUENCE,
                    &TXMLPSERIEType::NBCAPTEURS, &TXMLPSERIEType::TAILLETAMPON);
    });
    counts.ST = forEachCounted(root.ST(), [&](const TXMLSTType &st) { walk.trialType(st); });
    counts.SESSION = forEachCounted(root.SESSION(), [&](const TXMLSESSIONType &s) { walk.session(s); });
    counts.SUJET = forEachCounted(root.SUJET(), [&](const TXMLSUJETType &subject) {
        walk.values(subject, &TXMLSUJETType::NOMView, &TXMLSUJETType::PARAMSFILEPATHView);
        // These sessions are checked but not added to counts.SESSION, which covers the root's own
        // list. With two sessions under the root and three under a subject, the count is 2.
        for (const TXMLSESSIONType s : subject.SESSION())
            walk.session(s);
        for (const TXMLATTRIBUTType attribute : subject.ATTRIBUT())
            walk.values(attribute, &TXMLATTRIBUTType::NOMView, &TXMLATTRIBUTType::VALEURView);
    });

    walk.child(root, &TXMLROOTType::FORMATNOMFICHIERSSAVE,
               [&](const TXMLFORMATNOMFICHIERSSAVEType &f) {
                   walk.flag(f, "UseNOMCANAL", &TXMLFORMATNOMFICHIERSSAVEType::UseNOMCANAL);
                   walk.flag(f, "UseNOMST", &TXMLFORMATNOMFICHIERSSAVEType::UseNOMST);
                   walk.flag(f, "UseNOMSESSION", &TXMLFORMATNOMFICHIERSSAVEType::UseNOMSESSION);
                   walk.flag(f, "UseNUMSESSION", &TXMLFORMATNOMFICHIERSSAVEType::UseNUMSESSION);
                   walk.flag(f, "UseNUMESSAI", &TXMLFORMATNOMFICHIERSSAVEType::UseNUMESSAI);
               });
    return report;
}

QString countsLine(const RootCounts &c)
{
    // Each arg() fills the lowest-numbered marker left, so the calls must keep the order of the
    // markers. The first puts c.EAN in %1, which makes %2 the lowest and the place of c.SAN;
    // swapping two calls would put the numbers under the wrong labels without an error.
    return QStringLiteral("EAN=%1 SAN=%2 ENUM=%3 SNUM=%4 CANINT=%5 PSERIE=%6 ST=%7 SESSION=%8 SUJET=%9")
        .arg(c.EAN)
        .arg(c.SAN)
        .arg(c.ENUM)
        .arg(c.SNUM)
        .arg(c.CANINT)
        .arg(c.PSERIE)
        .arg(c.ST)
        .arg(c.SESSION)
        .arg(c.SUJET);
}

} // namespace tavilo::document
