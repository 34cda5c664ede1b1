#pragma once

#include <QByteArrayView>
#include <QString>

namespace tavilo::document {

// The deepest element nesting a document may have: ROOT counts as level 1.
// Real documents stay far below (a trial type nests blocks a few levels
// deep); the limit keeps every recursive walk of the model well inside the
// stack, and a hostile file from costing more than its size suggests.
inline constexpr int MaxNestingDepth = 1000;

// What the XML parser lets through but XML 1.0 forbids, and what the model
// cannot work with: a character reference or a raw character that is not an
// XML character, a second root element, an attribute given twice in one
// element, elements nested deeper than MaxNestingDepth.
struct XmlTextFault
{
    qsizetype offset = -1; // byte offset in the text, -1 when none
    QString reason;        // French, without the position

    explicit operator bool() const { return offset >= 0; }
};

// Checks UTF-8 text before the XML parser reads it (the parser changes the
// text it reads). Runs over the text without recursion; text that is not
// well-formed is left to the parser, which says what is wrong with it.
XmlTextFault findXmlTextFault(QByteArrayView utf8);

// Whether a code point may appear in an XML 1.0 document.
bool isXmlCharacter(char32_t c);

struct TextPosition
{
    qsizetype line = 1;
    qsizetype column = 1;
};

// Line and column (in characters, from 1) of a byte offset of a UTF-8 text.
// A line ends at LF, at CR LF, or at a CR alone.
TextPosition positionOf(QByteArrayView utf8, qsizetype offset);

} // namespace tavilo::document
