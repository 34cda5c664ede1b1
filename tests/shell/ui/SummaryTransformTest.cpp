// The summary of a document (XSLT) and the stylesheet lines "Nouveau" writes.

#include "platform/FileError.h"
#include "platform/TextFile.h"
#include "shell/SummaryStylesheet.h"
#include "shell/SummaryTransform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace tavilo;
using namespace tavilo::shell;

namespace {

// The tests follow a document from its bytes to the stylesheet chosen by summaryStylesheetFor()
// and the HTML made by transformToHtml(), then the way back, where prepareNewDocument() writes the
// addresses of the stylesheet and its CSS into the files of a root directory. Shipped files are
// only read: a test that changes files works in a QTemporaryDir. Failures are expected as
// exceptions, except for refused writes, which are reported as notes. Resource and root paths end
// with a slash, because file names are appended to them directly.
const QString kResources = QStringLiteral(TAVILO_RESOURCE_DIR "/");

QByteArray read(const QString &path)
{
    return platform::readFileBytes(path);
}

// Creates the missing folders first, so a test can write Aide/Resume/Tavilo.xsl straight into an
// empty root.
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    platform::writeFileBytes(path, bytes);
}

// The example with its second line pointing at `href`.
QByteArray exampleWithStylesheet(const QString &href)
{
    // Splitting and joining on the same character leaves the other lines as they were, byte for
    // byte.
    QList<QByteArray> lines = read(kResources + QStringLiteral("Exemples/Reaction.tvl")).split('\n');
    // The href is inserted without escaping, so the caller must pass text that can stand in a
    // quoted XML attribute, such as the result of xmlSafeFileUrl().
    lines[1] = "<?xml-stylesheet type=\"text/xsl\" href=\"" + href.toUtf8() + "\"?>";
    return lines.join('\n');
}

} // namespace

TEST(SummaryTransform, ExampleShowsEveryPartOfTheExperiment)
{
    const QString document = kResources + QStringLiteral("Exemples/Reaction.tvl");
    const QByteArray bytes = read(document);
    // The fallback given here cannot be mistaken for the shipped file, so a match can only come
    // from the document's own href. Both paths are made canonical before the comparison, since a
    // relative href may leave ".." in the result.
    const QString stylesheet = summaryStylesheetFor(bytes, document, QStringLiteral("/nowhere.xsl"));
    // The example's relative href leads to the shipped stylesheet.
    EXPECT_EQ(QFileInfo(stylesheet).canonicalFilePath(),
              QFileInfo(kResources + QStringLiteral("Aide/Resume/Tavilo.xsl")).canonicalFilePath());

    const QString html = transformToHtml(bytes, document, stylesheet);
    // The expected words come from several sections of the summary, and many have accents, so a
    // wrong encoding anywhere on the way would show up too.
    for (const char *expected : {"Temps de réaction", "Paramètres généraux", "Entrées analogiques", "Force",
                                 "Consigne", "Bouton", "Led", "Seuil", "Séquences types", "Entrainement",
                                 "Si Detection est = à 1", "Allumer la led", "Voies enregistrées",
                                 "Force_filtre = f(temps)", "SESSION2", "SUJET1", "droite"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(expected))) << expected;
    // The shipped stylesheet links its CSS by a relative name; it becomes absolute only once a new
    // document has been prepared.
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"Tavilo.css\"")));
}

TEST(SummaryTransform, StylesheetNamedByTheDocumentOrTheFallback)
{
    QTemporaryDir dir;
    // The space and the ampersand in the root check that paths come back as plain paths, with no
    // trace of URL or XML escaping.
    const QString root = dir.path() + QStringLiteral("/racine & co/");
    // No file is written at this path: the document's bytes are passed separately and the path
    // serves to resolve a relative href.
    const QString documentPath = dir.path() + QStringLiteral("/manips/essai.tvl");
    const QString own = dir.path() + QStringLiteral("/manips/style.xsl");
    // The content is no stylesheet, which does not matter: the choice depends on the file being
    // there, not on what it holds.
    write(own, "<x/>");
    // This file is never created either, so the fallback is returned without a check that it
    // exists.
    const QString fallback = root + QStringLiteral("Aide/Resume/Tavilo.xsl");

    // "style.xsl" resolves to manips/style.xsl, which exists and is chosen. "../absent.xsl"
    // resolves beside the manips folder, where there is nothing, so the fallback is taken.
    struct Case
    {
        QString href;
        QString expected;
    } cases[] = {
        {QStringLiteral("style.xsl"), own},                                          // relative to the document
        {xmlSafeFileUrl(own), own},                                                  // file URL
        {QStringLiteral("file:///C:\\Tavilo\\Aide\\Resume\\Tavilo.xsl"), fallback}, // another workstation's path
        {QStringLiteral("../absent.xsl"), fallback},
        {QString(), fallback},
    };
    for (const Case &c : cases) {
        const QByteArray bytes = exampleWithStylesheet(c.href);
        EXPECT_EQ(summaryStylesheetFor(bytes, documentPath, fallback), c.expected) << c.href.toStdString();
    }
    // A document with no stylesheet line at all takes the fallback as well.
    EXPECT_EQ(summaryStylesheetFor("<?xml version=\"1.0\"?>\n<ROOT/>", documentPath, fallback), fallback);
}

TEST(SummaryTransform, BrokenStylesheetOrDocumentIsAnError)
{
    QTemporaryDir dir;
    const QString document = kResources + QStringLiteral("Exemples/Reaction.tvl");
    // The file is well-formed XML, but its XPath expression "((" cannot be parsed, so the failure
    // comes from the stylesheet and not from the reading of XML.
    const QString broken = dir.filePath(QStringLiteral("broken.xsl"));
    write(broken, "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                  "<xsl:template match=\"/\"><xsl:value-of select=\"((\"/></xsl:template></xsl:stylesheet>");
    EXPECT_THROW(transformToHtml(read(document), document, broken), tavilo::Error);
    // Here the stylesheet is the shipped one and the document is at fault, with a ROOT element
    // that is never closed.
    EXPECT_THROW(transformToHtml("<ROOT>", document, kResources + QStringLiteral("Aide/Resume/Tavilo.xsl")),
                 tavilo::Error);
    // A stylesheet that cannot be read is reported as a file error, like other failed reads.
    EXPECT_THROW(transformToHtml(read(document), document, dir.filePath(QStringLiteral("absent.xsl"))),
                 platform::FileError);
}

TEST(SummaryTransform, StylesheetsCannotWriteFiles)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("written.txt"));
    const QString stylesheet = dir.filePath(QStringLiteral("writer.xsl"));
    // exsl:document is the EXSLT element that sends part of the output to another file. The
    // address is built from the target path, so a write would land where the test looks for it.
    write(stylesheet, "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\""
                      " xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\">"
                      "<xsl:template match=\"/\"><exsl:document href=\""
                          + QUrl::fromLocalFile(target).toEncoded()
                          + "\">x</exsl:document><p>ok</p></xsl:template></xsl:stylesheet>");
    const QString document = kResources + QStringLiteral("Exemples/Reaction.tvl");
    // The transform must fail as a whole: returning the remaining "ok" paragraph without the
    // element would not pass.
    EXPECT_THROW(transformToHtml(read(document), document, stylesheet), tavilo::Error);
    // The directory is new and empty, so a file found here could only come from the stylesheet.
    EXPECT_FALSE(QFile::exists(target));
}

TEST(SummaryStylesheet, LinesAreFileUrlsSafeInXml)
{
    // These functions only build text, so the root need not exist. The space becomes %20, the
    // ampersand %26 and the é its two UTF-8 bytes, %C3%A9. With the ampersand encoded this way,
    // the address needs no XML entity.
    const QString root = QStringLiteral("/home/exp/Mes manips & co/é/");
    EXPECT_EQ(stylesheetInstruction(root),
              QStringLiteral("<?xml-stylesheet type=\"text/xsl\" href=\"file:///home/exp/Mes%20manips%20%26%20co/"
                             "%C3%A9/Aide/Resume/Tavilo.xsl\"?>"));
    EXPECT_EQ(stylesheetLinkLine(root),
              QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"file:///home/exp/Mes%20manips%20%26%20co/"
                             "%C3%A9/Aide/Resume/Tavilo.css\"/>"));
    // The URL leads back to the file.
    EXPECT_EQ(QUrl(xmlSafeFileUrl(root + QStringLiteral("x.xsl"))).toLocalFile(), root + QStringLiteral("x.xsl"));
}

TEST(SummaryStylesheet, NewDocumentRewritesTheTwoLinesOnly)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/");
    // prepareNewDocument() rewrites the files in the root it is given, so it works on copies of
    // the shipped ones.
    write(root + QStringLiteral("Prototype.tvl"), read(kResources + QStringLiteral("Prototype.tvl")));
    write(root + QStringLiteral("Aide/Resume/Tavilo.xsl"), read(kResources + QStringLiteral("Aide/Resume/Tavilo.xsl")));
    const QStringList prototypeBefore = platform::readTextFileLines(root + QStringLiteral("Prototype.tvl"));
    const QStringList stylesheetBefore = platform::readTextFileLines(root + QStringLiteral("Aide/Resume/Tavilo.xsl"));

    const NewDocumentTemplate prepared = prepareNewDocument(root);
    // No note means that both files could be written.
    EXPECT_TRUE(prepared.notes.isEmpty());
    EXPECT_EQ(prepared.path, root + QStringLiteral("Prototype.tvl"));

    QStringList prototype = platform::readTextFileLines(root + QStringLiteral("Prototype.tvl"));
    QStringList stylesheet = platform::readTextFileLines(root + QStringLiteral("Aide/Resume/Tavilo.xsl"));
    // The rewritten lines are the second of the template and the fifth of the stylesheet, counted
    // from 0 as 1 and 4.
    EXPECT_EQ(prototype[1], stylesheetInstruction(root));
    EXPECT_EQ(stylesheet[4], stylesheetLinkLine(root));
    // With the two old lines put back, the lists must equal those read before, which catches any
    // other line changed, added or lost.
    prototype[1] = prototypeBefore[1];
    stylesheet[4] = stylesheetBefore[4];
    EXPECT_EQ(prototype, prototypeBefore);
    EXPECT_EQ(stylesheet, stylesheetBefore);
    // The bytes handed back are those now on disk, so a caller can use them without reading the
    // file again.
    EXPECT_EQ(prepared.bytes, read(root + QStringLiteral("Prototype.tvl")));

    // The rewritten stylesheet still transforms, with its CSS link absolute.
    const QString html = transformToHtml(prepared.bytes, prepared.path, root + QStringLiteral("Aide/Resume/Tavilo.xsl"));
    // The same address has to reach the HTML, which shows that the rewritten link line is still
    // valid inside the stylesheet.
    EXPECT_TRUE(html.contains(xmlSafeFileUrl(root + QStringLiteral("Aide/Resume/Tavilo.css"))));
}

TEST(SummaryStylesheet, MissingStylesheetStopsBeforeTheTemplateIsTouched)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/");
    const QByteArray prototype = read(kResources + QStringLiteral("Prototype.tvl"));
    write(root + QStringLiteral("Prototype.tvl"), prototype);
    // The root holds the template but no stylesheet, and that is an error, unlike a write that is
    // refused.
    EXPECT_THROW(prepareNewDocument(root), platform::FileError);
    // The template must be unchanged after the failure, so the stylesheet has to be read before
    // the template is rewritten.
    EXPECT_EQ(read(root + QStringLiteral("Prototype.tvl")), prototype);
}

#ifdef Q_OS_UNIX
TEST(SummaryStylesheet, UnwritableRootStillGivesTheTemplate)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/");
    const QByteArray prototype = read(kResources + QStringLiteral("Prototype.tvl"));
    const QByteArray stylesheet = read(kResources + QStringLiteral("Aide/Resume/Tavilo.xsl"));
    // The files are written before the limit is set, as nothing could be written to them
    // afterwards.
    write(root + QStringLiteral("Prototype.tvl"), prototype);
    write(root + QStringLiteral("Aide/Resume/Tavilo.xsl"), stylesheet);

    // Every write refused, whoever runs the test (file permissions do not
    // bind the superuser; the file size limit does).
    std::signal(SIGXFSZ, SIG_IGN);
    // With the signal ignored, a write beyond the limit returns an error; by default SIGXFSZ would
    // end the process.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit none = saved;
    // Only the soft limit is lowered and the hard one keeps its value: an ordinary user could not
    // raise a lowered hard limit again.
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
    NewDocumentTemplate prepared;
    // The limit holds for the whole process, so it must be lifted on both ways out, before the
    // checks and before anything else needs to write a file.
    try {
        prepared = prepareNewDocument(root);
    } catch (...) {
        setrlimit(RLIMIT_FSIZE, &saved);
        throw;
    }
    setrlimit(RLIMIT_FSIZE, &saved);

    // One note for each of the two files that could not be rewritten.
    EXPECT_EQ(prepared.notes.size(), 2);
    // A limit of zero still lets a file be emptied, so the old content has to be compared and not
    // just the absence of new text.
    EXPECT_EQ(read(root + QStringLiteral("Prototype.tvl")), prototype);
    EXPECT_EQ(read(root + QStringLiteral("Aide/Resume/Tavilo.xsl")), stylesheet);
    // The new stylesheet line is in the returned bytes although the file on disk still has the old
    // one, so the new document can be opened all the same.
    EXPECT_TRUE(prepared.bytes.contains(stylesheetInstruction(root).toUtf8()));
}
#endif
