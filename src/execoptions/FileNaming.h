#pragma once

#include <QString>

namespace tavilo::document {
class TXMLROOTType;
}

namespace tavilo::execoptions {

// How the executor names the data files it records (FORMATNOMFICHIERSSAVE);
// data inspection reads the names back the same way.
struct FileNaming
{
    bool channelName = true;    // UseNOMCANAL
    bool trialTypeName = false; // UseNOMST
    bool sessionName = false;   // UseNOMSESSION
    bool sessionNumber = true;  // UseNUMSESSION
    bool trialNumber = true;    // UseNUMESSAI
    bool operator==(const FileNaming &) const = default;
};

// The default is channel, session number and trial number: FileNaming{}.
inline bool isDefaultNaming(const FileNaming &naming)
{
    return naming == FileNaming{};
}

FileNaming readFileNaming(const document::TXMLROOTType &root);
void writeFileNaming(const document::TXMLROOTType &root, const FileNaming &naming);

// The name a file would get under `naming`, shown from the document's first
// channel (`firstChannel`, empty for a document without channels), first
// trial type and first session: with channel ai1 and the default naming,
// "ai1_S1_E1.sau".
QString exampleFileName(const document::TXMLROOTType &root, const FileNaming &naming,
                        const QString &firstChannel);

} // namespace tavilo::execoptions
