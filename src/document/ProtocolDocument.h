#pragma once

#include "document/XMLClasses.h"
#include "platform/TextEncoding.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;

namespace tavilo::document {

// The one open protocol document: its DOM, its file name, its text encoding
// and its modified flag. Loading keeps the XML declaration, the stylesheet
// instruction, comments, unknown elements and attributes and their order;
// saving writes them back in the encoding the declaration names.
//
// A load that fails leaves the previous content untouched; a save that fails
// leaves the file on disk as it was and the document modified.
class ProtocolDocument
{
public:
    ProtocolDocument();
    ~ProtocolDocument();
    ProtocolDocument(const ProtocolDocument &) = delete;
    ProtocolDocument &operator=(const ProtocolDocument &) = delete;

    // Throws DocumentError (file missing or unreadable, unsupported encoding,
    // not well-formed XML with the line and column of the file, a character
    // reference or character that XML does not allow, a second root element,
    // an attribute given twice, elements nested deeper than MaxNestingDepth,
    // no ROOT element).
    void load(const QString &path);
    void loadFromBytes(QByteArray bytes, const QString &fileName = {});

    // Characters the declared encoding cannot hold are written as numeric
    // character references in element text and attribute values. Throws
    // (DocumentError for such a character in a name or a comment,
    // platform::FileError naming the file and the cause when it cannot be
    // written).
    void save();
    void saveAs(const QString &path);

    // The document as it would be written, in its own encoding.
    QByteArray serialize() const;
    void writeTo(QIODevice &device) const;

    void close();
    bool isOpen() const;

    const QString &fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }

    bool isModified() const { return m_state.modified; }
    void setModified(bool modified) { m_state.modified = modified; }

    platform::TextEncoding encoding() const { return m_encoding; }

    // The current root, bound to the ROOT element.
    TXMLROOTType root() const;

    pugi::xml_document &dom() { return *m_dom; }
    const pugi::xml_document &dom() const { return *m_dom; }

    // Parse options shared by every reader of protocol-like XML (documents,
    // exchange files): declaration, processing instructions, comments and a
    // whitespace-only text that is an element's only child are kept.
    static unsigned int parseOptions();
    static const char *indent() { return "  "; }

private:
    // `reread` gives the text again as it was read, to place a parse error.
    void parse(QByteArray bytes, const QString &fileName, const std::function<QByteArray()> &reread);

    QByteArray m_buffer; // the parsed text; the DOM points into it, so it outlives the DOM
    std::unique_ptr<pugi::xml_document> m_dom;
    mutable DomState m_state; // views obtained from a const document still mark it modified
    QString m_fileName;
    platform::TextEncoding m_encoding = platform::TextEncoding::Utf8;
    bool m_byteOrderMark = false;
};

} // namespace tavilo::document
