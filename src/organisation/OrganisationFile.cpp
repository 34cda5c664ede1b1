/*
 * Converts the document's sessions to and from numbered sections of an INI file. Writing and
 * reading share the same section and key names, and both count from 1, so the first missing number
 * marks the end. Export therefore removes stale entries just past its last ones. Import checks
 * that there is a first section before it touches the document, then replaces every session inside
 * an all-or-nothing step.
 */
#include "organisation/OrganisationFile.h"

#include "document/DocumentSnapshot.h"

#include <QFileInfo>

namespace tavilo::organisation {

using namespace document;
using platform::IniFile;

namespace {

const QString kNameKey = QStringLiteral("NOM");

QString trialKey(int number)
{
    return QStringLiteral("Essai") + QString::number(number);
}

void replaceSessions(TXMLROOTType root, const IniFile &ini)
{
    TXMLSESSIONSTypeList sessions = root.SESSION();
    sessions.Clear();
    for (int number = 1; ini.hasSection(sessionSectionName(number)); ++number) {
        const QString section = sessionSectionName(number);
        TXMLSESSIONType session = sessions.Add();
        // A section without a name key gives the session the section's own name, such as
        // "SESSION2".
        session.setNOM(ini.value(section, kNameKey, section));
        for (int j = 1;; ++j) {
            const QString value = ini.value(section, trialKey(j));
            // An empty value ends the session's trials. A trial written by joinTrialValue holds at
            // least its two ";", so even one with three empty fields does not stop the reading.
            if (value.isEmpty())
                break;
            const TrialValues values = splitTrialValue(value);
            TXMLESSAIType trial = session.ESSAI().Add();
            trial.setNOMST(values.trialType);
            trial.setMODEDEM(values.startMode);
            trial.setETAT(values.state);
        }
    }
}

} // namespace

TrialValues splitTrialValue(const QString &value)
{
    const qsizetype first = value.indexOf(u';');
    if (first < 0)
        return {QString(), QString(), value};
    const qsizetype second = value.indexOf(u';', first + 1);
    if (second < 0)
        return {value.left(first), QString(), value.mid(first + 1)};
    // In "A;Manuel;EFFECTUE" the separators are at 1 and 8, so the start mode is the 8 - 1 - 1 = 6
    // characters from position 2.
    return {value.left(first), value.mid(first + 1, second - first - 1), value.mid(second + 1)};
}

QString joinTrialValue(const TXMLESSAIType &trial)
{
    return trial.NOMST() + QLatin1Char(';') + trial.MODEDEM() + QLatin1Char(';') + trial.ETAT();
}

QString sessionSectionName(int number)
{
    return QStringLiteral("SESSION") + QString::number(number);
}

QString proposedExportPath(const QString &documentPath)
{
    if (documentPath.isEmpty())
        return {};
    const QFileInfo info(documentPath);
    const QString suffix = info.suffix();
    if (suffix.isEmpty())
        return documentPath + QStringLiteral(".ini");
    // Only the suffix after the last dot is replaced and the dot itself stays: "essai.xml" loses 3
    // of its 9 characters, leaving "essai.", and becomes "essai.ini".
    return documentPath.left(documentPath.size() - suffix.size()) + QStringLiteral("ini");
}

void writeOrganisation(const TXMLROOTType &root, IniFile &ini)
{
    int number = 0;
    for (const TXMLSESSIONType session : root.SESSION()) {
        const QString section = sessionSectionName(++number);
        ini.setValue(section, kNameKey, session.NOM());
        int trialNumber = 0;
        for (const TXMLESSAIType trial : session.ESSAI())
            ini.setValue(section, trialKey(++trialNumber), joinTrialValue(trial));
        // After 3 trials this starts at Essai4 and stops at the first absent key. Keys beyond such
        // a gap may remain, as reading stops at the gap as well.
        for (int stale = trialNumber + 1; ini.hasKey(section, trialKey(stale)); ++stale)
            ini.removeKey(section, trialKey(stale));
    }
    for (int stale = number + 1; ini.hasSection(sessionSectionName(stale)); ++stale)
        ini.removeSection(sessionSectionName(stale));
}

void exportOrganisation(const TXMLROOTType &root, const QString &path)
{
    IniFile ini(path);
    writeOrganisation(root, ini);
    ini.save();
}

bool readOrganisation(TXMLROOTType root, const IniFile &ini)
{
    // Tested before the sessions are cleared; otherwise a file with no organisation in it would
    // empty the document.
    if (!ini.hasSection(sessionSectionName(1)))
        return false;
    // A value the document cannot hold stops the import with the document
    // as it was, rather than half replaced.
    allOrNothing(root, [&] { replaceSessions(root, ini); });
    return true;
}

bool importOrganisation(TXMLROOTType root, const QString &path)
{
    if (!QFileInfo(path).isFile())
        return false;
    return readOrganisation(root, IniFile(path));
}

} // namespace tavilo::organisation
