#pragma once

// The analysis file of a subject (".adw"): the names, the design of the
// experiment and every recorded signal of the subject in one binary file for
// the outside analysis program. Integers are 32-bit signed little-endian,
// rates 32-bit single-precision little-endian, a text is its ANSI characters
// followed by "|". In order:
//
//   channels     count, then each name (sorted without regard to case)
//   sessions     count, then each session's name
//   conditions   1, then "Cond_Exp_1"
//   trial types  count, then each name
//   trials       the number of trial records
//   records      per trial: session number, condition 1, trial-type position,
//                file count, then per file: channel position, rate, sample
//                count and the samples themselves
//
// A trial's files are those whose name ends with "_S" + session + "_E" +
// trial before ".sau".

#include <QString>
#include <QStringList>

#include <functional>

namespace tavilo::document {
class TXMLROOTType;
class TXMLSUJETType;
}
namespace tavilo::hardware {
class TInfoCanaux;
}

namespace tavilo::inspection {

inline const QString CreateAnalysisQuestion = QStringLiteral("Souhaitez créer le fichier pour Analyse ?");
inline const QString SessionsNotDoneMessage =
    QStringLiteral("Toutes les sessions de ce Sujet n'ont pas été effectuées !");
inline const QString CreateAnywayQuestion = QStringLiteral("Créer quand même le fichier pour analyse ?");
inline const QString NoDataFilesMessage =
    QStringLiteral("Aucun fichier de sauvegarde de données n'est présent !");
inline const QString AnalysisFileCreatedMessage = QStringLiteral("Fichier pour analyse créé");

// Every session of the subject is 100 % done (a session without trials is not).
bool allSessionsDone(const document::TXMLSUJETType &subject);

// RepManips + subject + separator + experiment name + subject + ".adw".
// Throws Error when the experiment's or the subject's name would lead out of
// the subject's folder.
QString analysisFilePath(const QString &experimentsDirectory, const QString &experimentName,
                         const QString &subjectName);

struct AnalysisExportResult
{
    bool written = false; // false when the subject has no data file
    QString path;
    int records = 0;
    // Trials whose trial type is not in the document and files whose channel
    // is not in the channel table: left out of the file.
    QStringList leftOut;
};

// Writes the analysis file of subject `subjectIndex` (through a temporary
// file), without asking anything: the caller checks allSessionsDone first.
// `progress` is told how many sessions are written after each one. Throws
// platform::FileError, or Error for a name that ANSI cannot hold.
AnalysisExportResult writeAnalysisFile(const document::TXMLROOTType &root, int subjectIndex,
                                       const hardware::TInfoCanaux &table,
                                       const QString &experimentsDirectory,
                                       const std::function<void(int sessionsDone)> &progress = {});

// The message listing what was left out, empty when nothing was.
QString leftOutMessage(const QStringList &leftOut);

} // namespace tavilo::inspection
