#pragma once

// What the stimulus editor does, without its window: it works on a copy of
// a Stimulus function (its file, outputs and duration) and on the stimulus
// set of that file, and hands the copy back when it closes.

#include "stimuli/StimuliClass.h"
#include "stimuli/StimulusChannels.h"

#include <QStringList>

#include <functional>

namespace tavilo::document {
class TXMLFONCTIONType;
class TXMLROOTType;
}

namespace tavilo::stimuli {

// The part of a Stimulus function the editor changes.
struct StimulusFunction
{
    QString file;        // FICHIER as written in the document
    QStringList outputs; // the NOM of each SORTIE, in order
    double duration = 0; // DUREE, milliseconds

    bool operator==(const StimulusFunction &) const = default;
};

StimulusFunction readStimulusFunction(const document::TXMLFONCTIONType &function);
// Writes FICHIER and DUREE and rebuilds the SORTIE list. Inputs, parameters
// and code are left alone (the caller expands the code again).
void writeStimulusFunction(const document::TXMLFONCTIONType &function, const StimulusFunction &values);

// FICHIER may be relative (the example experiment carries its stimulus file
// beside itself): it is then taken from the document's folder.
QString stimulusFilePath(const QString &file, const QString &documentDirectory);

// Whether a Stimulus function of the document other than `edited` names
// the file `absolutePath` (each FICHIER resolved as above).
bool usedByAnotherStimulus(const document::TXMLROOTType &root, const document::TXMLFONCTIONType &edited,
                           const QString &absolutePath, const QString &documentDirectory);

class StimulusEditing
{
public:
    // Tells whether another Stimulus function of the document names the
    // file at that absolute path.
    using OtherUsers = std::function<bool(const QString &absolutePath)>;

    StimulusEditing(const StimulusFunction &function, const QList<StimulusChannel> &channels, int feg,
                    const QString &documentDirectory, OtherUsers otherUsers);

    // ---- opening (then the lists are filled; the copy of the function is
    //      left as given, whatever channels the file holds)

    // FICHIER names a file that does not exist.
    bool fileMissing() const;
    // Reads the set from FICHIER (an empty set for an empty name).
    void open();
    // The missing file was found elsewhere: it becomes FICHIER and the set,
    // read from it, is marked modified.
    void relocate(const QString &path);
    // No set could be read: the set holds a zero signal for each output of
    // the function over its duration, so no binding is lost. With
    // `keepName` false FICHIER is emptied.
    void startWithoutFile(bool keepName);

    // ---- state

    const StimulusFunction &function() const { return m_function; }
    // The copy as it matches the files on disk: at opening, then after each
    // successful save. A function whose editor is closed without saving
    // takes this back.
    const StimulusFunction &savedFunction() const { return m_saved; }
    TStimuli &set() { return m_set; }
    const TStimuli &set() const { return m_set; }
    int feg() const { return m_feg; }
    // Where a relative FICHIER is taken from.
    const QString &documentDirectory() const { return m_documentDirectory; }
    // "Edition des Stimuli - " + FICHIER, or "Edition des Stimuli".
    QString windowTitle() const;
    // FICHIER resolved; empty when FICHIER is.
    QString filePath() const;

    // The document's stimulus channels that have a stimulus in the set, in
    // channel-table order, and the others.
    QStringList usedChannels() const;
    QStringList availableChannels() const;
    // The stimulus a used channel shows (the last of that title).
    TStimulus *stimulusOf(const QString &channel) const { return m_set.Find(channel); }

    // ---- operations

    // Adds a zero stimulus at FEG / decimation over the current duration,
    // and the output unless the function has it already. A channel that
    // already has a stimulus, or that is not a stimulus channel, is refused
    // with tavilo::Error.
    TStimulus &addChannel(const QString &channel);
    // Removes its output and its stimulus.
    void removeChannel(const QString &channel);
    // SetDuration of the set, and DUREE of the copy.
    void setDuration(double duration);

    // Writes the set to FICHIER, which must not be empty.
    void save();
    // Whether "Enregistrer sous ..." may write `path`: refused (with the
    // reason) when another Stimulus function uses that file.
    QString saveAsRefusal(const QString &path) const;
    // Writes the set to `path` first, makes it FICHIER, then deletes the
    // previous file unless another Stimulus function still uses it.
    void saveAs(const QString &path);

private:
    void settle();
    QString absolute(const QString &file) const;

    StimulusFunction m_function;
    StimulusFunction m_saved;
    QList<StimulusChannel> m_channels;
    int m_feg;
    QString m_documentDirectory;
    OtherUsers m_otherUsers;
    TStimuli m_set;
};

} // namespace tavilo::stimuli
