#pragma once

#include "document/DocumentError.h"

#include <QString>
#include <QUtf8StringView>

#include <pugixml.hpp>

namespace tavilo::document {

// What every view of one DOM shares: the modified flag of its document.
struct DomState
{
    bool modified = false;
};

// A light view of one element of the DOM: an element handle and the state of
// its document. It holds no data of its own, so it may be copied, dropped and
// obtained again at any time; every read goes to the DOM and every write goes
// to the DOM at once and marks the document modified.
class XmlNode
{
public:
    XmlNode() = default;
    XmlNode(pugi::xml_node element, DomState *state)
        : m_node(element)
        , m_state(state)
    {
    }

    bool isNull() const { return !m_node; }
    explicit operator bool() const { return bool(m_node); }
    bool operator==(const XmlNode &other) const { return m_node == other.m_node; }

    pugi::xml_node dom() const { return m_node; }
    DomState *domState() const { return m_state; }
    QString nodeName() const { return QString::fromUtf8(m_node.name()); }

    // Where the element sits: "ROOT/ST[2]/BLOC[1]", positions counted from 1
    // among the siblings of the same name.
    QString path() const;

    bool hasAttribute(const char *name) const { return bool(m_node.attribute(name)); }

    // Untyped access by attribute name, for generic tools.
    QString attributeText(const char *name) const { return textAttr(name); }

    // The index of this element among all child nodes of its parent.
    int childPosition() const;

protected:
    QString textAttr(const char *name) const;
    // The attribute's text without a copy; valid until the attribute changes.
    QUtf8StringView textAttrView(const char *name) const;
    void setTextAttr(const char *name, const QString &value);
    int intAttr(const char *name) const;
    void setIntAttr(const char *name, int value);
    double realAttr(const char *name) const;
    void setRealAttr(const char *name, double value);
    // Flags are integers that are 0 or 1.
    int flagAttr(const char *name) const { return intAttr(name); }
    void setFlagAttr(const char *name, int value) { setIntAttr(name, value ? 1 : 0); }

    // A single child element; absent, it raises "Noeud "name" non trouvé".
    pugi::xml_node requiredChild(const char *name) const;
    QString childText(const char *name) const;
    void setChildText(const char *name, const QString &value);

    void touch() const
    {
        if (m_state)
            m_state->modified = true;
    }

    [[noreturn]] void throwMissing(const char *name) const;

    // A text that an XML document cannot hold (a control character other
    // than tab and line ends) is refused before it reaches the DOM: saved, it
    // would give a file that no XML reader accepts.
    void requireXmlText(const char *name, const QString &value) const;

private:
    // The attribute's text, or "Noeud "name" non trouvé".
    const char *rawAttr(const char *name) const;
    // The attribute, created when absent; the document is marked modified.
    pugi::xml_attribute writableAttr(const char *name);
    [[noreturn]] void throwNotConverted(const char *name, const char *text,
                                       QString (*message)(QStringView)) const;

protected:

    pugi::xml_node m_node;
    DomState *m_state = nullptr;
};

QString missingNodeMessage(const QString &name);

// The first UTF-16 unit of a text that an XML document cannot hold: a
// control character other than tab, line feed and carriage return, U+FFFE,
// U+FFFF or half of a surrogate pair. -1 when there is none.
qsizetype firstNonXmlCharacter(const QString &text);

} // namespace tavilo::document

// Typed accessors named after the attribute, so that code reads like the
// document: ean.FE(), ean.setFE(500).
// Text attributes also have a view accessor (ean.NOMView()) that reads the
// text in place without a copy, for walks over large documents; the view is
// valid until the attribute changes.
#define TAVILO_XML_TEXT(Name)                                                                      \
    QString Name() const { return textAttr(#Name); }                                             \
    QUtf8StringView Name##View() const { return textAttrView(#Name); }                           \
    void set##Name(const QString &value) { setTextAttr(#Name, value); }

#define TAVILO_XML_INT(Name)                                                                       \
    int Name() const { return intAttr(#Name); }                                                  \
    void set##Name(int value) { setIntAttr(#Name, value); }

#define TAVILO_XML_REAL(Name)                                                                      \
    double Name() const { return realAttr(#Name); }                                              \
    void set##Name(double value) { setRealAttr(#Name, value); }

#define TAVILO_XML_FLAG(Name)                                                                      \
    int Name() const { return flagAttr(#Name); }                                                 \
    void set##Name(int value) { setFlagAttr(#Name, value); }

#define TAVILO_XML_CHILD_TEXT(Name)                                                                \
    QString Name() const { return childText(#Name); }                                            \
    void set##Name(const QString &value) { setChildText(#Name, value); }
