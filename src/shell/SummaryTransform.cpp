/*
 * Turns an XML document into HTML text with an XSLT stylesheet, through libxml2 and libxslt.
 * summaryStylesheetFor picks the stylesheet named in the document's prolog, or the fallback when
 * that is not a readable local file; transformToHtml then parses both, applies the stylesheet and
 * decodes the output. Library messages gather in g_messages while a MessageCapture lives and give
 * the thrown errors their detail. That text is shared, so transforms must run one at a time.
 */
#include "shell/SummaryTransform.h"

#include "platform/Error.h"
#include "platform/FileError.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxslt/imports.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <cstdio>
#include <memory>

namespace tavilo::shell {

namespace {

// libxml2 and libxslt report through global callbacks; while a transform
// runs they write into this text instead of the standard error stream.
QString g_messages;

// The libraries may deliver one message in several calls, so the pieces are appended. A piece
// longer than 1023 bytes is cut by vsnprintf.
void collectMessage(void *, const char *format, ...)
{
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    g_messages += QString::fromUtf8(buffer);
}

// Installs the callbacks for its lifetime; passing a null function gives the libraries their
// default handlers back. Two captures must not overlap: the constructor clears the shared text,
// and the first destructor to run removes the callbacks for both.
class MessageCapture
{
public:
    MessageCapture()
    {
        g_messages.clear();
        xmlSetGenericErrorFunc(nullptr, collectMessage);
        xsltSetGenericErrorFunc(nullptr, collectMessage);
    }
    ~MessageCapture()
    {
        xmlSetGenericErrorFunc(nullptr, nullptr);
        xsltSetGenericErrorFunc(nullptr, nullptr);
    }
    QString text() const { return g_messages.simplified(); }
};

// A stylesheet comes with the document, which may come from anywhere: it
// may read local files (document()) but never write or reach the network.
void initialiseOnce()
{
    // The initialiser of a static local runs once, on the first call, even when several threads
    // arrive together.
    static const bool done = [] {
        xmlInitParser();
        xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
        // Transform contexts take these preferences when they are created, so this has to run
        // before xsltNewTransformContext. libxslt keeps the pointer, which is why `prefs` is not
        // freed here.
        xsltSetDefaultSecurityPrefs(prefs);
        return true;
    }();
    Q_UNUSED(done);
}

// These deleters call the libraries' own free functions, so each throw in transformToHtml still
// releases what was built before it.
struct DocFree { void operator()(xmlDocPtr d) const { xmlFreeDoc(d); } };
struct StyleFree { void operator()(xsltStylesheetPtr s) const { xsltFreeStylesheet(s); } };
struct ContextFree { void operator()(xsltTransformContextPtr c) const { xsltFreeTransformContext(c); } };
using Doc = std::unique_ptr<xmlDoc, DocFree>;
using Style = std::unique_ptr<xsltStylesheet, StyleFree>;
using Context = std::unique_ptr<xsltTransformContext, ContextFree>;

// NONET keeps the parser from fetching over the network; NOWARNING mutes warnings, while errors
// are still reported.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOWARNING;

// Prefers the parser's recorded error, which has a line number, and falls back on the captured
// text when there is none.
QString lastParserError(const MessageCapture &capture)
{
    const xmlError *error = xmlGetLastError();
    if (error && error->message)
        return QString::fromUtf8(error->message).simplified()
               + QStringLiteral(" (ligne %1)").arg(error->line);
    return capture.text();
}

Doc parse(const QByteArray &bytes, const QString &path, const MessageCapture &capture,
          const QString &what)
{
    // Clears the error of an earlier parse, which lastParserError could otherwise report for this
    // one.
    xmlResetLastError();
    // The URL becomes the base of the parsed document, against which relative references such as
    // xsl:include are resolved.
    const QByteArray url = QUrl::fromLocalFile(path).toEncoded();
    Doc doc(xmlReadMemory(bytes.constData(), int(bytes.size()), url.constData(), nullptr, kParseOptions));
    if (!doc) {
        throw Error(QStringLiteral("%1 \"%2\" n'est pas un XML bien formé : %3")
                        .arg(what, QDir::toNativeSeparators(path), lastParserError(capture)));
    }
    return doc;
}

QString decodeEntities(QString text)
{
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    // Has to come last: "&amp;lt;" stands for the text "&lt;" and would end as "<" if "&amp;" were
    // replaced first.
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

} // namespace

QString stylesheetNamedBy(const QByteArray &document, const QString &documentPath)
{
    // The instruction belongs to the prolog, before the first element.
    static const QRegularExpression instruction(
        QStringLiteral(R"(<\?xml-stylesheet\s([^?]*)\?>)"));
    static const QRegularExpression href(QStringLiteral(R"re(href\s*=\s*(?:"([^"]*)"|'([^']*)'))re"));
    // Asks for a letter or underscore after "<", so the XML declaration, comments and a DOCTYPE
    // are not taken for an element.
    static const QRegularExpression firstElement(QStringLiteral(R"(<[A-Za-z_])"));

    // The prolog sits at the start, so decoding the first 64 KiB avoids converting a large
    // document; an instruction beyond that counts as absent.
    const QString text = QString::fromUtf8(document.left(64 * 1024));
    const qsizetype prologEnd = text.indexOf(firstElement);
    const QRegularExpressionMatch pi = instruction.match(text.left(prologEnd < 0 ? text.size() : prologEnd));
    if (!pi.hasMatch())
        return {};
    const QRegularExpressionMatch value = href.match(pi.captured(1));
    if (!value.hasMatch())
        return {};
    // Only one of the two quote styles can have matched, and the other capture is empty, so
    // joining them gives the value.
    const QString reference = decodeEntities(value.captured(1) + value.captured(2)).trimmed();
    if (reference.isEmpty())
        return {};

    // The base must be absolute for a relative reference to resolve: "../s.xsl" in
    // "/data/a/doc.tvl" gives "/data/s.xsl". A reference that leads to a web address returns an
    // empty string.
    const QUrl base = QUrl::fromLocalFile(QFileInfo(documentPath).absoluteFilePath());
    const QUrl resolved = base.resolved(QUrl(reference));
    return resolved.isLocalFile() ? resolved.toLocalFile() : QString();
}

QString summaryStylesheetFor(const QByteArray &document, const QString &documentPath,
                             const QString &fallback)
{
    const QString named = stylesheetNamedBy(document, documentPath);
    const QFileInfo info(named);
    if (!named.isEmpty() && info.isFile() && info.isReadable())
        return named;
    return fallback;
}

QString transformToHtml(const QByteArray &document, const QString &documentPath,
                        const QString &stylesheetPath)
{
    initialiseOnce();
    const QByteArray stylesheetBytes = platform::readFileBytes(stylesheetPath);

    MessageCapture capture;
    Doc source = parse(document, documentPath, capture, QStringLiteral("Le document"));
    Doc stylesheetDoc = parse(stylesheetBytes, stylesheetPath, capture, QStringLiteral("La feuille de style"));

    // A stylesheet takes ownership of its DOM; a refused one leaves it to us.
    Style style(xsltParseStylesheetDoc(stylesheetDoc.get()));
    if (style)
        (void)stylesheetDoc.release();
    // A stylesheet object can exist and still have counted errors, so both are tested.
    if (!style || style->errors > 0) {
        throw Error(QStringLiteral("La feuille de style \"%1\" est invalide : %2")
                        .arg(QDir::toNativeSeparators(stylesheetPath), capture.text()));
    }

    // Declared after `style` and `source`, which it points to, so it is destroyed before them.
    Context context(xsltNewTransformContext(style.get(), source.get()));
    if (!context)
        throw Error(QStringLiteral("Le résumé ne peut pas être produit : mémoire insuffisante"));
    // The context is passed in so that its state can be read afterwards: a run that was stopped
    // may still return a partial tree, and the null test alone would accept it.
    Doc result(xsltApplyStylesheetUser(style.get(), source.get(), nullptr, nullptr, nullptr,
                                       context.get()));
    if (!result || context->state != XSLT_STATE_OK) {
        throw Error(QStringLiteral("Le résumé ne peut pas être produit avec \"%1\" : %2")
                        .arg(QDir::toNativeSeparators(stylesheetPath), capture.text()));
    }

    xmlChar *output = nullptr;
    int length = 0;
    if (xsltSaveResultToString(&output, &length, result.get(), style.get()) != 0)
        throw Error(QStringLiteral("Le résumé ne peut pas être produit : %1").arg(capture.text()));
    // Copies the bytes so that the library's buffer can be freed at once. An empty result leaves a
    // null pointer and length 0, which give an empty array.
    const QByteArray bytes(reinterpret_cast<const char *>(output), length);
    xmlFree(output);

    const xmlChar *encoding = nullptr;
    // Looks through the imported stylesheets as well, since xsl:output may stand in one of them.
    // The bytes were written in that encoding and must be decoded with it; without one, or with a
    // name Qt does not know, UTF-8 is used.
    XSLT_GET_IMPORT_PTR(encoding, style.get(), encoding);
    QStringDecoder decoder(encoding ? reinterpret_cast<const char *>(encoding) : "UTF-8");
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(bytes);
}

} // namespace tavilo::shell
