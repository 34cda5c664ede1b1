/*
 * Moves the file naming flags between the document and a FileNaming value, and builds a sample
 * name from them. The sample takes its flags from the value passed in, not from the document, so a
 * choice can be previewed before it is written.
 */
#include "execoptions/FileNaming.h"

#include "document/XMLClasses.h"

namespace tavilo::execoptions {

using namespace document;

FileNaming readFileNaming(const TXMLROOTType &root)
{
    const TXMLFORMATNOMFICHIERSSAVEType format = root.FORMATNOMFICHIERSSAVE();
    FileNaming naming;
    // Only a stored 1 counts as set; any other number reads as false.
    naming.channelName = format.UseNOMCANAL() == 1;
    naming.trialTypeName = format.UseNOMST() == 1;
    naming.sessionName = format.UseNOMSESSION() == 1;
    naming.sessionNumber = format.UseNUMSESSION() == 1;
    naming.trialNumber = format.UseNUMESSAI() == 1;
    return naming;
}

void writeFileNaming(const TXMLROOTType &root, const FileNaming &naming)
{
    TXMLFORMATNOMFICHIERSSAVEType format = root.FORMATNOMFICHIERSSAVE();
    format.setUseNOMCANAL(naming.channelName);
    format.setUseNOMST(naming.trialTypeName);
    format.setUseNOMSESSION(naming.sessionName);
    format.setUseNUMSESSION(naming.sessionNumber);
    format.setUseNUMESSAI(naming.trialNumber);
}

QString exampleFileName(const TXMLROOTType &root, const FileNaming &naming, const QString &firstChannel)
{
    QString name = naming.channelName ? firstChannel : QString();
    const TXMLSTTypeList trialTypes = root.ST();
    // Each part brings its own leading underscore, and a part with no trial type or session to
    // name is dropped whole. Channel ai1 with only the trial type flag added, and a first trial
    // type "T", gives "ai1_T.sau".
    if (naming.trialTypeName && !trialTypes.isEmpty())
        name += QLatin1Char('_') + trialTypes.Items(0).NOM();
    const TXMLSESSIONSTypeList sessions = root.SESSION();
    if (naming.sessionName && !sessions.isEmpty())
        name += QLatin1Char('_') + sessions.Items(0).NOM();
    if (naming.sessionNumber)
        name += QStringLiteral("_S1");
    if (naming.trialNumber)
        name += QStringLiteral("_E1");
    return name + QStringLiteral(".sau");
}

} // namespace tavilo::execoptions
