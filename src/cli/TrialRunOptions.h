#pragma once

// The options of the commands that run a trial type (simulate, adwin,
// compare): DOC ST, a limit of steps or events, input values, generator
// files and a folder for the recorded channels.

#include <QList>
#include <QPair>
#include <QStringList>

#include <optional>
#include <span>

namespace tavilo::cli {

struct TrialRunOptions
{
    QString document;
    QString trialType;
    qint64 limit = 1000000;                    // steps or events
    QList<QPair<QString, double>> values;      // --set CANAL=VALEUR, either decimal separator
    QList<QPair<QString, QString>> generators; // --generator CANAL=FICHIER.sim
    QString sauDirectory;                      // --sau DIR, when the command takes it
};

// nullopt for a malformed line (the caller prints the usage); throws
// tavilo::Error for a value that is wrong. `limitOption` is "--steps" or
// "--events".
std::optional<TrialRunOptions> parseTrialRunOptions(const QStringList &arguments, const QString &limitOption,
                                                    bool withSau);

// Writes DIR/NAME.sau for each channel (the folder created when missing);
// a name that cannot name a file is refused before anything is written.
void writeSauFiles(const QString &directory, const QStringList &names,
                   const QList<std::span<const float>> &values);

} // namespace tavilo::cli
