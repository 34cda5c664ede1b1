/*
 * Moves values between the DOM's UTF-8 text and Qt strings or numbers. Attribute getters pass
 * through rawAttr, which turns a missing attribute into a DocumentError carrying the element's
 * path, and the numeric ones add an error for text that does not parse. Setters create what is
 * absent and set the shared modified flag. Text is checked before anything is written, so a
 * refused value leaves both the DOM and the flag as they were.
 */
#include "document/XmlNode.h"

#include "platform/Numbers.h"

#include <QStringList>


namespace tavilo::document {

using platform::formatReal;

QString missingNodeMessage(const QString &name)
{
    return QStringLiteral("Noeud \"%1\" non trouvé").arg(name);
}

QString XmlNode::path() const
{
    QStringList parts;
    // Climbs from the element towards the root and stops at the document node, which is not an
    // element; parts are prepended because they are found innermost first.
    for (pugi::xml_node n = m_node; n && n.type() == pugi::node_element; n = n.parent()) {
        const pugi::xml_node parent = n.parent();
        QString part = QString::fromUtf8(n.name());
        if (parent && parent.type() == pugi::node_element) {
            // Counts earlier siblings of the same name: the second ST has one before it and
            // becomes "ST[2]". The root has no element as parent and gets no index.
            int position = 1;
            for (pugi::xml_node s = n.previous_sibling(n.name()); s; s = s.previous_sibling(n.name()))
                ++position;
            part += QStringLiteral("[%1]").arg(position);
        }
        parts.prepend(part);
    }
    return parts.join(u'/');
}

int XmlNode::childPosition() const
{
    // Starts at 0 and counts nodes of every kind and name, so the result differs from the position
    // shown by path().
    int position = 0;
    for (pugi::xml_node s = m_node.previous_sibling(); s; s = s.previous_sibling())
        ++position;
    return position;
}

void XmlNode::throwMissing(const char *name) const
{
    throw DocumentError(missingNodeMessage(QString::fromUtf8(name)), path());
}

QString XmlNode::textAttr(const char *name) const
{
    return QString::fromUtf8(rawAttr(name));
}

const char *XmlNode::rawAttr(const char *name) const
{
    const pugi::xml_attribute attribute = m_node.attribute(name);
    if (!attribute)
        throwMissing(name);
    // The pointer refers to text held by the DOM, which is why textAttrView can avoid a copy but
    // expires when the attribute changes.
    return attribute.value();
}

pugi::xml_attribute XmlNode::writableAttr(const char *name)
{
    pugi::xml_attribute attribute = m_node.attribute(name);
    if (!attribute)
        attribute = m_node.append_attribute(name);
    touch();
    return attribute;
}

// The message builder is passed as a function so that integers and reals share this path and
// differ only in wording.
void XmlNode::throwNotConverted(const char *name, const char *text,
                                QString (*message)(QStringView)) const
{
    throw DocumentError(message(QString::fromUtf8(text))
                            + QStringLiteral(" (attribut %1)").arg(QString::fromUtf8(name)),
                        path());
}

QUtf8StringView XmlNode::textAttrView(const char *name) const
{
    return QUtf8StringView(rawAttr(name));
}

qsizetype firstNonXmlCharacter(const QString &text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        // Settles ordinary characters with one test; only control characters and units from 0xD800
        // up need a closer look.
        if (c >= 0x20 && c < 0xD800)
            continue;
        if (c < 0x20) {
            if (c != u'\t' && c != u'\n' && c != u'\r')
                return i;
        } else if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= size || !QChar::isLowSurrogate(text[i + 1].unicode()))
                return i;
            // Steps over the low half of a valid pair, which would otherwise be reported as a lone
            // surrogate on the next turn.
            ++i;
        } else if (QChar::isLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF) {
            return i;
        }
    }
    return -1;
}

void XmlNode::requireXmlText(const char *name, const QString &value) const
{
    const qsizetype bad = firstNonXmlCharacter(value);
    if (bad < 0)
        return;
    // The code is padded to four hexadecimal digits, so a unit of value 1 shows as U+0001. The
    // text and node name go in through one arg call, so a "%3" inside the text is not taken for a
    // placeholder.
    throw DocumentError(QStringLiteral("Le caractère U+%1 ne peut pas figurer dans un document XML : "
                                       "le texte \"%2\" est refusé (noeud %3)")
                            .arg(uint(value[bad].unicode()), 4, 16, QChar(u'0'))
                            .arg(QString(value).replace(value[bad], u'?'), QString::fromUtf8(name)),
                        path());
}

void XmlNode::setTextAttr(const char *name, const QString &value)
{
    // Has to come first: writableAttr may add the attribute and marks the document modified.
    requireXmlText(name, value);
    writableAttr(name).set_value(value.toUtf8().constData());
}

int XmlNode::intAttr(const char *name) const
{
    const char *text = rawAttr(name);
    if (const auto value = platform::parseInt(std::string_view(text)))
        return *value;
    throwNotConverted(name, text, platform::notAnIntegerMessage);
}

void XmlNode::setIntAttr(const char *name, int value)
{
    writableAttr(name).set_value(value);
}

double XmlNode::realAttr(const char *name) const
{
    const char *text = rawAttr(name);
    if (const auto value = platform::parseReal(std::string_view(text)))
        return *value;
    throwNotConverted(name, text, platform::notARealMessage);
}

void XmlNode::setRealAttr(const char *name, double value)
{
    // Uses formatReal, not the DOM's own number formatting, and stores the result through the text
    // path.
    setTextAttr(name, formatReal(value));
}

pugi::xml_node XmlNode::requiredChild(const char *name) const
{
    // Takes the first child of that name when there are several.
    const pugi::xml_node child = m_node.child(name);
    if (!child)
        throwMissing(name);
    return child;
}

QString XmlNode::childText(const char *name) const
{
    return QString::fromUtf8(requiredChild(name).text().get());
}

void XmlNode::setChildText(const char *name, const QString &value)
{
    requireXmlText(name, value);
    pugi::xml_node child = m_node.child(name);
    if (!child)
        child = m_node.append_child(name);
    child.text().set(value.toUtf8().constData());
    touch();
}

} // namespace tavilo::document
