#pragma once

// The small experiment the inspection tests read their data files with.

#include <QByteArray>

#include <vector>

namespace tavilo::test {

// FEG 100: EAN1 and EAN10 at 100 samples per second, EAN2 at 50. Trial types
// ST0 and ST1; subject SUJ1 with one session of two trials of ST1, both done.
inline QByteArray inspectionDocument(const QByteArray &trials = R"(
      <ESSAI NOMST="ST1" MODEDEM="Manuel" ETAT="EFFECTUE" />
      <ESSAI NOMST="ST1" MODEDEM="Manuel" ETAT="EFFECTUE" />)")
{
    const QByteArray ean = R"(GAIN="1" UNITE="V" AMIN="-10" AMAX="10" UMIN="-10" UMAX="10" TAILLETAMPON="1000")";
    QByteArray xml = "<ROOT><EXPERIENCE FEG=\"100\" NBSESSIONS=\"0\" NOM=\"Manip\"><DUMMYNODEEXPE /></EXPERIENCE>"
                     "<CTRLEAN AMPLITUDE=\"-10-10V\" SEDIFF=\"SE\" /><CTRLSAN AMPLITUDE=\"-10-10V\" />"
                     "<CTRLESNUM FE=\"100\" />"
                     "<FORMATNOMFICHIERSSAVE UseNOMCANAL=\"1\" UseNOMST=\"0\" UseNOMSESSION=\"0\" "
                     "UseNUMSESSION=\"1\" UseNUMESSAI=\"1\" />";
    xml += "<EAN NOM=\"EAN1\" FE=\"100\" NUMERO=\"1\" " + ean + " />";
    xml += "<EAN NOM=\"EAN2\" FE=\"50\" NUMERO=\"2\" " + ean + " />";
    xml += "<EAN NOM=\"EAN10\" FE=\"100\" NUMERO=\"3\" " + ean + " />";
    xml += "<ST NOM=\"ST0\" FULLSCREEN=\"0\" STATUSBAR=\"1\"><DUMMYNODEST /></ST>"
           "<ST NOM=\"ST1\" FULLSCREEN=\"0\" STATUSBAR=\"1\"><DUMMYNODEST /></ST>";
    xml += "<SUJET NOM=\"SUJ1\" PARAMSFILEPATH=\"\"><SESSION NOM=\"Session1\">" + trials + "</SESSION></SUJET>";
    return xml + "</ROOT>";
}

inline QByteArray floatBytes(const std::vector<float> &values)
{
    return QByteArray(reinterpret_cast<const char *>(values.data()), qsizetype(values.size() * sizeof(float)));
}

} // namespace tavilo::test
