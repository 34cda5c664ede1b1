/*
 * Renders a trial type as an HTML page of nested div elements, one per block and one per function,
 * and writes it to a file named after the trial type. PageWriter accumulates the page as Unicode
 * text, its block method calling itself for nested blocks, and the whole is converted to
 * ISO-8859-1 bytes at the end. PageWriter adds text as it receives it in line and text, so names
 * taken from the document must go through escaped first.
 */
#include "description/GlobalView.h"

#include "platform/Paths.h"
#include "platform/TextFile.h"

#include <QStringList>
#include <QUrl>

namespace tavilo::description {

using namespace document;

namespace {

QString escaped(const QString &text)
{
    QString result;
    result.reserve(text.size());
    // Working character by character means that the "&" of a replacement is not escaped again:
    // "A<B" becomes "A&lt;B". Successive replacements over the whole string would have to treat
    // "&" first.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            result += QStringLiteral("&amp;");
            break;
        case u'<':
            result += QStringLiteral("&lt;");
            break;
        case u'>':
            result += QStringLiteral("&gt;");
            break;
        case u'"':
            result += QStringLiteral("&quot;");
            break;
        default:
            result += c;
        }
    }
    return result;
}

// ISO-8859-1, with what it cannot hold as character references.
QByteArray latin1WithReferences(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // Going through UCS-4 joins surrogate pairs, so a character beyond U+FFFF gives one reference
    // and not two invalid ones.
    for (const char32_t c : text.toUcs4()) {
        // The first 256 Unicode code points are exactly ISO-8859-1: "é" is the byte 0xE9, while
        // "€" (U+20AC) becomes "&#8364;".
        if (c <= 0xFF)
            bytes += char(c);
        else
            bytes += "&#" + QByteArray::number(quint32(c)) + ';';
    }
    return bytes;
}

// A file URL that stands inside a double-quoted attribute as it is.
QString fileUrl(const QString &path)
{
    QString url = QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded));
    // "&" is legal in a URL path and stays as it is after encoding, but in an HTML attribute it
    // could start a character reference. A directory "R&D" is therefore written "R%26D".
    url.replace(u'&', QStringLiteral("%26"));
    return url;
}

class PageWriter
{
public:
    // The stored path ends with a slash, so file names are appended to it directly.
    explicit PageWriter(const QString &rootDirectory)
        : m_resume(platform::withTrailingSeparator(rootDirectory) + QStringLiteral("Aide/Resume/"))
    {
    }

    QString stylesheet() const { return fileUrl(m_resume + QStringLiteral("vueGlobaleST.css")); }

    QString image(const QString &name) const
    {
        return QStringLiteral("<img src=\"") + fileUrl(m_resume + QStringLiteral("Images/") + name)
               + QStringLiteral("\"/>");
    }

    // Ends the line with a single carriage return, which HTML treats as white space. The text
    // method adds none, so whatever follows it continues on the same line.
    void line(const QString &text) { m_text += text + QLatin1Char('\r'); }
    void text(const QString &text) { m_text += text; }
    const QString &page() const { return m_text; }

    void block(const TXMLBLOCType &block, bool topLevel)
    {
        const QString name = block.NOM();
        const QString kind = block.GENRE();
        QString icon;
        // The begin and end icons depend on the name and apply only at the top level. A nested
        // block with such a name is judged by its kind, and a NORMAL block gets no icon.
        if (topLevel && name == QLatin1String("BLOC - DEBUT"))
            icon = image(QStringLiteral("bloc_debut.bmp"));
        else if (topLevel && name == QLatin1String("BLOC - FIN"))
            icon = image(QStringLiteral("bloc_fin.bmp"));
        else if (kind == QLatin1String("IF"))
            icon = image(QStringLiteral("bloc_if.bmp"));
        else if (kind == QLatin1String("FOR") || kind == QLatin1String("DO"))
            icon = image(QStringLiteral("bloc_for_do.bmp"));
        // This div stays open until the end of the method, so the functions and nested blocks end
        // up inside it. Functions come first, wherever they stand among the block's children.
        line(QStringLiteral("<div id=\"BLOC\">") + icon + escaped(name));
        for (const TXMLFONCTIONType function : block.FONCTION()) {
            // Functions of the top-level blocks are listed without their kind.
            const QString genre = topLevel ? QString() : genreIcon(function.GENRE());
            line(QStringLiteral("<div id=\"FONCTION\">") + genre + escaped(function.TITRE())
                 + QStringLiteral("</div>"));
        }
        for (const TXMLBLOCType nested : block.BLOC())
            this->block(nested, false);
        line(QStringLiteral("</div>"));
    }

private:
    QString genreIcon(const QString &genre) const
    {
        if (genre == QLatin1String("A"))
            return image(QStringLiteral("Action.bmp"));
        if (genre == QLatin1String("S"))
            return image(QStringLiteral("Stimulus.bmp"));
        if (genre == QLatin1String("T"))
            return image(QStringLiteral("Traitement.bmp"));
        return {};
    }

    QString m_resume;
    QString m_text;
};

} // namespace

QByteArray globalViewHtml(const TXMLROOTType &root, const TXMLSTType &trialType, const QString &rootDirectory)
{
    const QString name = escaped(trialType.NOM());
    PageWriter page(rootDirectory);
    page.line(QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"));
    page.line(QStringLiteral("<html>"));
    page.line(QStringLiteral("<head>"));
    // The charset declared here must stay in step with latin1WithReferences, which produces the
    // bytes; otherwise accented letters would display wrongly.
    page.line(QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">"));
    page.line(QStringLiteral("<title>Séquence type \"") + name + QStringLiteral("\"</title>"));
    page.line(QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"") + page.stylesheet()
              + QStringLiteral("\" />"));
    page.line(QStringLiteral("</head>"));
    page.line(QStringLiteral("<body>"));
    page.text(QStringLiteral("<h1> Expérience : ") + escaped(root.EXPERIENCE().NOM())
              + QStringLiteral(" - Séquence type : ") + name + QStringLiteral("</h1>"));
    for (const TXMLBLOCType block : trialType.BLOC())
        page.block(block, true);
    page.line(QStringLiteral("</body>"));
    page.line(QStringLiteral("</html>"));
    // Converted after all escaping, so the "&" of the numeric references added here is left
    // intact.
    return latin1WithReferences(page.page());
}

QString globalViewPath(const TXMLSTType &trialType, const QString &experimentsDirectory)
{
    const QString name = trialType.NOM();
    // The name comes from the document and becomes part of a path, so an unsuitable one is refused
    // before any path is built from it.
    if (!platform::isSafeFileNamePart(name)) {
        throw Error(QStringLiteral("Le nom de la Séquence type \"%1\" ne peut pas servir de nom de fichier.")
                        .arg(name));
    }
    // Uses the raw name, not the HTML-escaped one: "/exp" and "Seq1" give "/exp/Seq1.html". Trial
    // types with the same name share the same path.
    return platform::withTrailingSeparator(experimentsDirectory) + name + QStringLiteral(".html");
}

QString writeGlobalView(const TXMLROOTType &root, const TXMLSTType &trialType, const QString &rootDirectory,
                        const QString &experimentsDirectory)
{
    // The path is computed first, so a refused name throws before the page is built or a file is
    // written.
    const QString path = globalViewPath(trialType, experimentsDirectory);
    platform::writeFileBytes(path, globalViewHtml(root, trialType, rootDirectory));
    return path;
}

} // namespace tavilo::description
