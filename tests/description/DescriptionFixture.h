/*
 * Supplies XML text for channels and sessions, a temporary folder that stands for the experiments
 * directory, and functions that flatten trial types, trials and blocks into string lists. A test
 * puts files in place with touch(), runs an operation on manips(), then checks exists() and
 * compares the lists. A derived fixture that overrides SetUp must call this one first.
 */
#pragma once

// What the description tests share: small documents, a scratch experiments
// directory, and readable views of a trial type.

#include "support/TestDocument.h"

#include "description/Addresses.h"
#include "document/XMLClasses.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace tavilo::testsupport {

// Channels Force (analog input), Led (digital output) and Seuil (internal),
// two trial types with trials in the document and in a subject.
inline const QByteArray kChannels =
    R"(<EAN NOM="Force" FE="1000" GAIN="1" NUMERO="1" UNITE="N" AMIN="-10" AMAX="10" UMIN="-10" UMAX="10" TAILLETAMPON="1000" />
<SNUM NOM="Led" NUMERO="17" TAILLETAMPON="1000" />
<CANINT NOM="Seuil" GENRE="PUR" FENUMPAR="1000" TAILLE="1" FORMAT="Flottant" PROPAG="0" VALEUR="0" TAILLETAMPON="1000" />
)";

// Type A is used in the document's own session and again in the subject's, B only in the former,
// so a change of name has two places to reach for A.
inline const QByteArray kSessions =
    R"(<SESSION NOM="S1"><ESSAI NOMST="A" MODEDEM="Manuel" ETAT="NON EFFECTUE" /><ESSAI NOMST="B" MODEDEM="Manuel" ETAT="NON EFFECTUE" /></SESSION>
<SUJET NOM="Paul" PARAMSFILEPATH=""><SESSION NOM="S1"><ESSAI NOMST="A" MODEDEM="Manuel" ETAT="NON EFFECTUE" /></SESSION></SUJET>
)";

class DescriptionTest : public ConfiguredTest
{
protected:
    void SetUp() override
    {
        ConfiguredTest::SetUp();
        // Without a usable folder, the file checks would mean nothing.
        ASSERT_TRUE(m_directory.isValid());
    }

    // An experiments directory of the test's own, ending with "/".
    QString manips() const { return m_directory.path() + QLatin1Char('/'); }

    // Creates missing parent folders, writes one byte and returns the full path.
    QString touch(const QString &relative) const
    {
        const QString path = manips() + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        return path;
    }

    bool exists(const QString &relative) const
    {
        const QFileInfo info(manips() + relative);
        // QFileInfo::exists() follows links and is false for one whose target is gone, so the link
        // itself is checked too.
        return info.exists() || info.isSymLink();
    }

    static QStringList trialTypeNames(const document::TXMLROOTType &root)
    {
        QStringList names;
        for (const document::TXMLSTType trialType : root.ST())
            names << trialType.NOM();
        return names;
    }

    // Joins the trials of all the sessions in order, without marking where one session ends.
    static QStringList trialsOf(const document::TXMLSESSIONSTypeList &sessions)
    {
        QStringList names;
        for (const document::TXMLSESSIONType session : sessions)
            for (const document::TXMLESSAIType trial : session.ESSAI())
                names << trial.NOMST();
        return names;
    }

    // "GENRE NOM" of each block, nested blocks indented by two spaces.
    static QStringList outline(const document::TXMLSTType &trialType)
    {
        QStringList lines;
        for (const document::TXMLBLOCType block : trialType.BLOC())
            outlineBlock(block, 0, lines);
        return lines;
    }

    static QByteArray golden(const QString &name)
    {
        return platform::readFileBytes(QStringLiteral(TAVILO_TEST_DATA_DIR "/description/") + name);
    }

private:
    static void outlineBlock(const document::TXMLBLOCType &block, int depth, QStringList &lines)
    {
        QString line = QString(2 * depth, u' ') + block.GENRE() + u' ' + block.NOM();
        for (const document::TXMLFONCTIONType function : block.FONCTION())
            line += QStringLiteral(" [") + function.TITRE() + u']';
        // Added before the nested blocks, so a parent comes ahead of its content.
        lines << line;
        for (const document::TXMLBLOCType nested : block.BLOC())
            outlineBlock(nested, depth + 1, lines);
    }

    // Deleted with its content when the fixture is destroyed, so tests share no files.
    QTemporaryDir m_directory;
};

} // namespace tavilo::testsupport
