/*
 * Declares the views through which the program walks and edits the protocol's XML tree. Navigation
 * starts at TXMLROOTType and goes down by value: a list accessor builds a list view from the
 * parent element and an element name, while a single-element accessor goes through requiredChild
 * and throws when the element is absent. The views hand on the same DomState pointer, so a write
 * through one of them marks the whole document modified. Accessors are const yet return views that
 * can write, so a const object does not protect the DOM. Views own nothing and must not be used
 * once their document is gone.
 */
#pragma once

// The typed model of the protocol document: one node class per element, one
// list class per repeated element. Every accessor reads or writes the DOM at
// once; the DOM is the only state of the experiment.

#include "document/XmlNodeList.h"

#include <QStringList>

#include <optional>

namespace tavilo::document {

// ---------------------------------------------------------------- leaf items

class TXMLDESCRIPTIFType : public XmlNode
{
public:
    using XmlNode::XmlNode;
    // The same name is passed as a literal by the DESCRIPTIF() accessor of EXPERIENCE, so the two
    // have to change together.
    static constexpr const char *TagName = "DESCRIPTIF";
    TAVILO_XML_TEXT(TEXT)
};
using TXMLDESCRIPTIFTypeList = XmlNodeList<TXMLDESCRIPTIFType>;

class TXMLEANType : public XmlNode
{
public:
    using XmlNode::XmlNode;
    static constexpr const char *TagName = "EAN";
    // The macro argument is both the method name and the attribute name in the XML, so renaming an
    // accessor changes the file format. Getters throw when the attribute is absent, and the INT
    // and REAL ones also when its text does not parse. Setters create a missing attribute.
    TAVILO_XML_TEXT(NOM)
    TAVILO_XML_REAL(FE)
    TAVILO_XML_INT(GAIN)
    TAVILO_XML_INT(NUMERO)
    TAVILO_XML_TEXT(UNITE)
    TAVILO_XML_REAL(AMIN)
    TAVILO_XML_REAL(AMAX)
    TAVILO_XML_REAL(UMIN)
    TAVILO_XML_REAL(UMAX)
    TAVILO_XML_INT(TAILLETAMPON)
};
using TXMLEANTypeList = XmlNodeList<TXMLEANType>;

// Carries fewer attributes than EAN, without GAIN, UNITE or the AMIN to UMAX bounds. Code written
// for both types can rely only on NOM, FE, NUMERO and TAILLETAMPON.
class TXMLSANType : public XmlNode
{
public:
    using XmlNode::XmlNode;
    static constexpr const char *TagName = "SAN";
    TAVILO_XML_TEXT(NOM)
    TAVILO_XML_REAL(FE)
    TAVILO_XML_INT(NUMERO)
    TAVILO_XML_INT(TAILLETAMPON)
};
using TXMLSANTypeList = XmlNodeList<TXMLSANType>;

// Digital inputs and outputs carry the same attributes; their frequency is
// the shared one of CTRLESNUM.
class TXMLDigitalChannelType : public XmlNode
{
public:
    using XmlNode::XmlNode;
    // There is no TagName at this level: each derived class supplies its own.
    TAVILO_XML_TEXT(NOM)
    TAVILO_XML_INT(NUMERO)
    TAVILO_XML_INT(TAILLETAMPON)
};

// A class of its own rather than an alias, so that the compiler keeps ENUM and SNUM apart although
// their attributes are the same.
class TXMLENUMType : public TXMLDigitalChannelType
{
public:
    using TXMLDigitalChannelType::TXMLDigitalChannelType;
    static constexpr const char *TagName = "ENUM";
};
using TXMLENUMTypeList = XmlNodeList<TXMLENUMType>;

class TXMLSNUMType : public TXMLDigitalChannelType
{
public:
    using TXMLDigitalChannelType::TXMLDigitalChannelType;
    static constexpr const char *TagName = "SNUM";
};
using TXMLSNUMTypeList = XmlNodeList<TXMLSNUMType>;

class TXMLCANINTType : public XmlNode
{
public:
    using XmlNode::XmlNode;
    static constexpr const char *TagName = "CANINT";
    // PROPAG is stored as 0 or 1: setPROPAG(5) writes 1. Reading does not normalise, so a 5
    // already in the file comes back as 5.
    TAVILO_XML_TEXT(NOM)
    TAVILO_XML_TEXT(GENRE)
    TAVILO_XML_REAL(FENUMPAR)
    TAVILO_XML_INT(TAILLE)
    TAVILO_XML_TEXT(FORMAT)
    TAVILO_XML_FLAG(PROPAG)
    TAVILO_XML_REAL(VALEUR)
    TAVILO_XML_INT(TAILLETAMPON)
};
using TXMLCANINTTypeList = XmlNodeList<TXMLCANINTType>;

class TXMLPSERIEType : public XmlNode
{
public:
    using XmlNode::XmlNode;
    static constexpr const char *TagName = "PSERIE";
    // NBBITSTOP is a real, unlike NBBITDATA, so that a value such as 1.5 can be stored.
    TAVILO_XML_INT(NUMERO)
    TAVILO_XML_TEXT(NOM)
    TAVILO_XML_TEXT(SYSTEME)
    TAVILO_XML_INT(BAUDRATE)
    TAVILO_XML_INT(NBBITDATA)
    TAVILO_XML_REAL(NBBITSTOP)
    TAVILO_XML_TEXT(PARITE)
    TAVILO_XML_TEXT(FLUX)
    TAVILO_XML_TEXT(MODE)
    TAVILO_XML_REAL(FREQUENCE)
    TAVILO_XML_INT(NBCAPTEURS)
    TAVILO_XML_INT(TAILLETAMPON)
};
using TXMLPSERIETypeList = XmlNodeList<TXMLPSERIEType>;

// Items of LISTECANAUXENREG and LISTECANAUXVISU.
class TXMLListeCanauxEnregVisuType : public XmlNode
{
public:
    using XmlNode::XmlNode;
    // One type serves two element names, so it defines no TagName; the accessors of TXMLSTType
    // pass the name to the list.
    TAVILO_XML_TEXT(NOMCANAL)
};
using TXMLListeCanauxEnregVisuTypeList = XmlNodeList<TXMLListeCanauxEnregVisuType>;

// COLOR keeps red in the low byte and blue in the third: pure red is stored as 255 and pure blue
// as 16711680, the reverse of the usual RRGGBB order.
class TXMLListeCourbesType : public XmlNode
{
public:
    using XmlNode::XmlNode;
    static constexpr const char *TagName = "COURBES";
    TAVILO_XML_TEXT(NOMCANALORDO)
    TAVILO_XML_TEXT(NOMCANALABSC)
    TAVILO_XML_INT(COLOR) // 0x00BBGGRR
};
using TXMLListeCourbesTypeList = XmlNodeList<TXMLListeCourbesType>;

class TXMLListeGraphesType : public XmlNode
{
public:
    using XmlNode::XmlNode;
    static constexpr const char *TagName = "GRAPHES";
    // The automatic-scale flags and the limits are independent attributes: setting ECHELLEYAUTO
    // leaves YMIN and YMAX as they were stored.
    TAVILO_XML_TEXT(GENRE)
    TAVILO_XML_REAL(TEMPSVISU)
    TAVILO_XML_FLAG(ECHELLEYAUTO)
    TAVILO_XML_REAL(YMIN)
    TAVILO_XML_REAL(YMAX)
    TAVILO_XML_FLAG(ECHELLEXAUTO)
    TAVILO_XML_REAL(XMIN)
    TAVILO_XML_REAL(XMAX)
    TXMLListeCourbesTypeList COURBES() const { return {m_node, m_state, "COURBES"}; }
};
using TXMLListeGraphesTypeList = XmlNodeList<TXMLListeGraphesType>;

// Inputs, outputs and parameters of a function: the channel or value bound
// to the slot.
class TXMLSlotType : public XmlNode
{
public:
    using XmlNode::XmlNode;
    // The three names below are aliases of this one type, so overloads cannot tell an input from a
    // parameter. The role lies in the element name, given by the list accessor used or by
    // nodeName().
    TAVILO_XML_TEXT(NOM)
};
using TXMLENTREEType = TXMLSlotType;
using TXMLSORTIEType = TXMLSlotType;
using TXMLPARAMType = TXMLSlotType;
using TXMLENTREETypeList = XmlNodeList<TXMLENTREEType>;
using TXMLSORTIETypeList = XmlNodeList<TXMLSORTIEType>;
using TXMLPARAMTypeList = XmlNodeList<TXMLPARAMType>;

// One line of a code section.
class TXMLCodeLineType : public XmlNode
{
public:
    using XmlNode::XmlNode;
    // As with slots, the aliases below do not distinguish sections at compile time, which is why
    // forEachLine hands the section to its visitor along with the line.
    TAVILO_XML_TEXT(TEXT)
};
using TXMLINCLUDEType = TXMLCodeLineType;
using TXMLIMPORTType = TXMLCodeLineType;
using TXMLVARType = TXMLCodeLineType;
using TXMLLOWINITType = TXMLCodeLineType;
using TXMLCODEType = TXMLCodeLineType;
using TXMLFINISHType = TXMLCodeLineType;
using TXMLFCTSSPType = TXMLCodeLineType;
using TXMLLIBRARYType = TXMLCodeLineType;
using TXMLCodeLineTypeList = XmlNodeList<TXMLCodeLineType>;
using TXMLINCLUDETypeList = TXMLCodeLineTypeList;
using TXMLIMPORTTypeList = TXMLCodeLineTypeList;
using TXMLVARTypeList = TXMLCodeLineTypeList;
using TXMLLOWINITTypeList = TXMLCodeLineTypeList;
using TXMLCODETypeList = TXMLCodeLineTypeList;
using TXMLFINISHTypeList = TXMLCodeLineTypeList;
using TXMLFCTSSPTypeList = TXMLCodeLineTypeList;
using TXMLLIBRARYTypeList = TXMLCodeLineTypeList;

// The eight code sections, in this order.
enum class CodeSection { INCLUDE, IMPORT, VAR, LOWINIT, CODE, FINISH, FCTSSP, LIBRARY };
// Must equal the number of enumerators, since clearSections casts 0 to 7 back to sections. A new
// section also needs its case in codeSectionName and in codeSectionOf.
inline constexpr int CodeSectionCount = 8;
const char *codeSectionName(CodeSection section);
// The section an element name stands for, if any.
std::optional<CodeSection> codeSectionOf(const char *elementName);

// ADBASIC and PASCAL: the same eight sections for the two targets.
class TXMLCodeVariantType : public XmlNode
{
public:
    using XmlNode::XmlNode;
    // A section is not an element of its own. Its lines are direct children of the variant, told
    // apart by element name alone, so lines of different sections may be interleaved in the file.
    TXMLCodeLineTypeList section(CodeSection which) const
    {
        return {m_node, m_state, codeSectionName(which)};
    }
    // These shorthands share one return type; the difference is only the element name that
    // section() gives the list.
    TXMLINCLUDETypeList INCLUDE() const { return section(CodeSection::INCLUDE); }
    TXMLIMPORTTypeList IMPORT() const { return section(CodeSection::IMPORT); }
    TXMLVARTypeList VAR() const { return section(CodeSection::VAR); }
    TXMLLOWINITTypeList LOWINIT() const { return section(CodeSection::LOWINIT); }
    TXMLCODETypeList CODE() const { return section(CodeSection::CODE); }
    TXMLFINISHTypeList FINISH() const { return section(CodeSection::FINISH); }
    TXMLFCTSSPTypeList FCTSSP() const { return section(CodeSection::FCTSSP); }
    TXMLLIBRARYTypeList LIBRARY() const { return section(CodeSection::LIBRARY); }

    // The lines of one section, in order.
    QStringList lines(CodeSection which) const;
    // Visits every line of every section in one pass over the children, in
    // document order: cheaper than eight section walks on a long function.
    template <class Visit>
    void forEachLine(Visit &&visit) const
    {
        // Nodes that are not code lines, such as comments with their empty name, yield no section
        // and are passed over. The next sibling is read after the visitor returns, so a visitor
        // must not remove the line it was given.
        for (pugi::xml_node child = m_node.first_child(); child; child = child.next_sibling()) {
            if (const auto section = codeSectionOf(child.name()))
                visit(*section, TXMLCodeLineType(child, m_state));
        }
    }
    void appendLine(CodeSection which, const QString &text);
    // Empties the eight sections.
    void clearSections();
};

// Adds only the tag name; the sections and their editing are inherited, as in PASCAL, so code for
// one target works on the other through the base class.
class TXMLADBASICType : public TXMLCodeVariantType
{
public:
    using TXMLCodeVariantType::TXMLCodeVariantType;
    static constexpr const char *TagName = "ADBASIC";
};

class TXMLPASCALType : public TXMLCodeVariantType
{
public:
    using TXMLCodeVariantType::TXMLCodeVariantType;
    static constexpr const char *TagName = "PASCAL";
};

// ------------------------------------------------------------- functions

class TXMLFONCTIONType : public XmlNode
{
public:
    using XmlNode::XmlNode;
    static constexpr const char *TagName = "FONCTION";
    TAVILO_XML_TEXT(GENRE)
    TAVILO_XML_TEXT(TITRE)
    TAVILO_XML_TEXT(FICHIER)
    TAVILO_XML_REAL(DUREE)
    TXMLENTREETypeList ENTREE() const { return {m_node, m_state, "ENTREE"}; }
    TXMLSORTIETypeList SORTIE() const { return {m_node, m_state, "SORTIE"}; }
    TXMLPARAMTypeList PARAM() const { return {m_node, m_state, "PARAM"}; }
    // Both accessors throw when the child is absent instead of creating it, so a function built in
    // code needs ensureCodeVariants() before its code is touched.
    TXMLADBASICType ADBASIC() const { return {requiredChild("ADBASIC"), m_state}; }
    TXMLPASCALType PASCAL() const { return {requiredChild("PASCAL"), m_state}; }

    // Creates the ADBASIC and PASCAL children when they are absent, as a new
    // function carries them from its creation on.
    void ensureCodeVariants();
};
using TXMLFONCTIONTypeList = XmlNodeList<TXMLFONCTIONType>;

// ------------------------------------------------------------- blocks

class TXMLBLOCTypeList;

// Blocks are recursive: each may hold functions and further blocks. The collecting methods cover
// the whole subtree and take a block's own functions before those of its nested blocks.
class TXMLBLOCType : public XmlNode
{
public:
    using XmlNode::XmlNode;
    static constexpr const char *TagName = "BLOC";
    // DUMMYNODEBLOC is the text of a child element, while the others are attributes. Its getter
    // throws when the child is absent, and its setter creates it.
    TAVILO_XML_TEXT(NOM)
    TAVILO_XML_TEXT(GENRE)
    TAVILO_XML_TEXT(PARAM1)
    TAVILO_XML_TEXT(PARAM2)
    TAVILO_XML_TEXT(PARAM3)
    TAVILO_XML_TEXT(ADBASICCODE1)
    TAVILO_XML_TEXT(ADBASICCODE2)
    TAVILO_XML_TEXT(DELPHICODE1)
    TAVILO_XML_TEXT(DELPHICODE2)
    TAVILO_XML_CHILD_TEXT(DUMMYNODEBLOC)
    TXMLBLOCTypeList BLOC() const;
    // Gives the functions directly in this block only; those of nested blocks are reached through
    // BLOC().
    TXMLFONCTIONTypeList FONCTION() const { return {m_node, m_state, "FONCTION"}; }

    // Takes the outputs of functions whose FICHIER is exactly "Transfert", whatever their GENRE.
    // Names are appended, and what the list already holds is kept.
    void CollectTransferChannels(QStringList &names) const;
    // Selects by GENRE, which must be exactly "S", and not by file. A function that also has
    // "Transfert" as FICHIER is therefore picked up by both methods.
    void CollectStimulusOutputs(QStringList &names) const;
    // Adds one entry per stimulus function in walk order, with repeats, so a caller that wants
    // distinct files has to remove duplicates.
    void CollectStimulusFiles(QStringList &files) const;
    // Reads the FINISH lines of the PASCAL variant and ignores ADBASIC. Throws when a stimulus
    // function has no PASCAL child.
    QString CollectStimulusFinishCode() const;
    // Compares with the whole FICHIER text, so a directory prefix on one side only makes the names
    // differ.
    bool UsesStimulusFile(const QString &fileName) const;
};

// A real class because TXMLBLOCType has to name it before it is defined, and an alias cannot be
// declared ahead. The constructor fixes the element name, so callers pass only the parent and the
// state.
class TXMLBLOCTypeList : public XmlNodeList<TXMLBLOCType>
{
public:
    TXMLBLOCTypeList(pugi::xml_node parent, DomState *state)
        : XmlNodeList(parent, state, "BLOC")
    {
    }
};

// Placed after the list class because returning it by value needs the complete type; inline allows
// the definition to sit in a header included by several sources.
inline TXMLBLOCTypeList TXMLBLOCType::BLOC() const
{
    return {m_node, m_state};
}

// ------------------------------------------------------------- trial types

class TXMLSTType : public XmlNode
{
public:
    using XmlNode::XmlNode;
    static constexpr const char *TagName = "ST";
    // Trials refer to a trial type by this name through NOMST. setNOM changes only this attribute,
    // so the sessions need RenameTrialType with the old and new names as well.
    TAVILO_XML_TEXT(NOM)
    TAVILO_XML_FLAG(FULLSCREEN)
    TAVILO_XML_FLAG(STATUSBAR)
    TAVILO_XML_CHILD_TEXT(DUMMYNODEST)
    TXMLBLOCTypeList BLOC() const { return {m_node, m_state}; }
    // The items are repeated LISTECANAUXENREG elements directly under ST, one per channel, with no
    // enclosing element.
    TXMLListeCanauxEnregVisuTypeList LISTECANAUXENREG() const
    {
        return {m_node, m_state, "LISTECANAUXENREG"};
    }
    TXMLListeCanauxEnregVisuTypeList LISTECANAUXVISU() const
    {
        return {m_node, m_state, "LISTECANAUXVISU"};
    }
    TXMLListeGraphesTypeList GRAPHES() const { return {m_node, m_state, "GRAPHES"}; }

    // These methods give the same results as their counterparts on a block, taken over the
    // top-level blocks in document order.
    void CollectTransferChannels(QStringList &names) const;
    void CollectStimulusOutputs(QStringList &names) const;
    void CollectStimulusFiles(QStringList &files) const;
    QString CollectStimulusFinishCode() const;
    bool UsesStimulusFile(const QString &fileName) const;
};

class TXMLSTTypeList : public XmlNodeList<TXMLSTType>
{
public:
    TXMLSTTypeList(pugi::xml_node parent, DomState *state)
        : XmlNodeList(parent, state, "ST")
    {
    }
};

// ------------------------------------------------------------- organisation

class TXMLESSAIType : public XmlNode
{
public:
    using XmlNode::XmlNode;
    static constexpr const char *TagName = "ESSAI";
    // NOMST links to a trial type by name only, and nothing here checks that it exists. ETAT is
    // free text, of which PercentDone counts only the exact value "EFFECTUE".
    TAVILO_XML_TEXT(NOMST)
    TAVILO_XML_TEXT(MODEDEM)
    TAVILO_XML_TEXT(ETAT)
};
using TXMLESSAISTypeList = XmlNodeList<TXMLESSAIType>;

// Sessions occur under the root and under each subject, and this class serves both places.
class TXMLSESSIONType : public XmlNode
{
public:
    using XmlNode::XmlNode;
    static constexpr const char *TagName = "SESSION";
    TAVILO_XML_TEXT(NOM)
    TXMLESSAISTypeList ESSAI() const { return {m_node, m_state, "ESSAI"}; }

    // Every trial running trial type `oldName` runs `newName` from now on.
    void RenameTrialType(const QString &oldName, const QString &newName);
    // The share of trials done, 0 to 100, fraction dropped; 0 without trials.
    int PercentDone() const;
};

class TXMLSESSIONSTypeList : public XmlNodeList<TXMLSESSIONType>
{
public:
    TXMLSESSIONSTypeList(pugi::xml_node parent, DomState *state)
        : XmlNodeList(parent, state, "SESSION")
    {
    }
    // The index of the first session with that name, -1 when there is none.
    int IndexOfSession(const QString &name) const;
    // Covers the sessions of this list only. The root and each subject have separate lists, so a
    // rename across the document has to be called on every one of them.
    void RenameTrialType(const QString &oldName, const QString &newName);
};

class TXMLATTRIBUTType : public XmlNode
{
public:
    using XmlNode::XmlNode;
    static constexpr const char *TagName = "ATTRIBUT";
    // The pair is stored as two XML attributes of one element. VALEUR is text here, whereas CANINT
    // has a real under the same name.
    TAVILO_XML_TEXT(NOM)
    TAVILO_XML_TEXT(VALEUR)
};
using TXMLATTRIBUTSTypeList = XmlNodeList<TXMLATTRIBUTType>;

class TXMLSUJETType : public XmlNode
{
public:
    using XmlNode::XmlNode;
    static constexpr const char *TagName = "SUJET";
    TAVILO_XML_TEXT(NOM)
    TAVILO_XML_TEXT(PARAMSFILEPATH)
    TXMLSESSIONSTypeList SESSION() const { return {m_node, m_state}; }
    TXMLATTRIBUTSTypeList ATTRIBUT() const { return {m_node, m_state, "ATTRIBUT"}; }
};

class TXMLSUJETSTypeList : public XmlNodeList<TXMLSUJETType>
{
public:
    // Removing a subject touches the document only: its data directory and
    // its parameter file are the business of the organisation's operations.
    TXMLSUJETSTypeList(pugi::xml_node parent, DomState *state)
        : XmlNodeList(parent, state, "SUJET")
    {
    }
};

// ------------------------------------------------------------- single elements

class TXMLEXPERIENCEType : public XmlNode
{
public:
    using XmlNode::XmlNode;
    static constexpr const char *TagName = "EXPERIENCE";
    // NBSESSIONS is a stored number; nothing here derives it from the SESSION elements or keeps
    // the two equal.
    TAVILO_XML_INT(FEG)
    TAVILO_XML_INT(NBSESSIONS)
    TAVILO_XML_TEXT(NOM)
    TAVILO_XML_CHILD_TEXT(DUMMYNODEEXPE)
    TXMLDESCRIPTIFTypeList DESCRIPTIF() const { return {m_node, m_state, "DESCRIPTIF"}; }
};

class TXMLCTRLEANType : public XmlNode
{
public:
    using XmlNode::XmlNode;
    static constexpr const char *TagName = "CTRLEAN";
    // AMPLITUDE is kept as text, so reading it involves no number conversion and cannot fail on
    // its format.
    TAVILO_XML_TEXT(AMPLITUDE)
    TAVILO_XML_TEXT(SEDIFF)
};

class TXMLCTRLSANType : public XmlNode
{
public:
    using XmlNode::XmlNode;
    static constexpr const char *TagName = "CTRLSAN";
    TAVILO_XML_TEXT(AMPLITUDE)
};

class TXMLCTRLESNUMType : public XmlNode
{
public:
    using XmlNode::XmlNode;
    static constexpr const char *TagName = "CTRLESNUM";
    TAVILO_XML_REAL(FE)
};

class TXMLFORMATNOMFICHIERSSAVEType : public XmlNode
{
public:
    using XmlNode::XmlNode;
    static constexpr const char *TagName = "FORMATNOMFICHIERSSAVE";
    // XML names are case-sensitive, so the mixed case of these accessors is part of the file
    // format.
    TAVILO_XML_FLAG(UseNOMCANAL)
    TAVILO_XML_FLAG(UseNOMST)
    TAVILO_XML_FLAG(UseNOMSESSION)
    TAVILO_XML_FLAG(UseNUMSESSION)
    TAVILO_XML_FLAG(UseNUMESSAI)
};

// ------------------------------------------------------------- root

class TXMLROOTType : public XmlNode
{
public:
    using XmlNode::XmlNode;
    static constexpr const char *TagName = "ROOT";

    // These five elements are expected once each. An absent one raises an error when asked for and
    // is not created; if one is repeated, the first is used.
    TXMLEXPERIENCEType EXPERIENCE() const { return {requiredChild("EXPERIENCE"), m_state}; }
    TXMLCTRLEANType CTRLEAN() const { return {requiredChild("CTRLEAN"), m_state}; }
    TXMLCTRLSANType CTRLSAN() const { return {requiredChild("CTRLSAN"), m_state}; }
    TXMLCTRLESNUMType CTRLESNUM() const { return {requiredChild("CTRLESNUM"), m_state}; }
    TXMLFORMATNOMFICHIERSSAVEType FORMATNOMFICHIERSSAVE() const
    {
        return {requiredChild("FORMATNOMFICHIERSSAVE"), m_state};
    }

    // List accessors do not go through requiredChild, so a document without such elements is
    // valid.
    TXMLEANTypeList EAN() const { return {m_node, m_state, "EAN"}; }
    TXMLSANTypeList SAN() const { return {m_node, m_state, "SAN"}; }
    TXMLSNUMTypeList SNUM() const { return {m_node, m_state, "SNUM"}; }
    TXMLENUMTypeList ENUM() const { return {m_node, m_state, "ENUM"}; }
    TXMLCANINTTypeList CANINT() const { return {m_node, m_state, "CANINT"}; }
    TXMLPSERIETypeList PSERIE() const { return {m_node, m_state, "PSERIE"}; }
    // These three lists set their element name in their own constructors, hence the missing third
    // argument.
    TXMLSTTypeList ST() const { return {m_node, m_state}; }
    TXMLSESSIONSTypeList SESSION() const { return {m_node, m_state}; }
    TXMLSUJETSTypeList SUJET() const { return {m_node, m_state}; }
};

} // namespace tavilo::document
