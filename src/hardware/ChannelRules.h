#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tavilo::document {
class TXMLROOTType;
}

namespace tavilo::hardware {

// The kinds of channel the editor adds one at a time.
enum class ChannelKind { AnalogInput, AnalogOutput, DigitalInput, DigitalOutput, Internal };

// ---------------------------------------------------------------- names

inline constexpr int MaxChannelNameLength = 32;

// Letters A to Z and a to z, digits, "_" and ".".
bool isChannelNameCharacter(QChar c);

struct NameFilterResult
{
    QString text;     // the name after the keystroke
    bool accepted;    // whether the keystroke went into the name
    bool confirmable; // whether OK may be pressed: the name is not empty
};

// One keystroke at the end of the name being typed: `typed` is the
// character, or '\b' for backspace. Other characters are refused, a digit
// at the start of the name is removed at once, and the name is cut to 32
// characters.
NameFilterResult filterTypedCharacter(const QString &current, QChar typed);

// The same rules applied to a whole text (pasted, or set by a caller).
QString filterChannelName(const QString &text);

// A whole name given by a caller (a script, a document) is refused, with
// tavilo::Error saying why, unless the dialog would have let it be typed as
// it is: not empty, only those characters, no digit first, at most 32
// characters. Generated code uses the name as an identifier.
void checkChannelName(const QString &name);

// The name a new channel is offered: the kind's element name followed by the
// number of channels of that kind plus one ("EAN3" for a third input).
QString offeredChannelName(ChannelKind kind, int existingCount);

// ---------------------------------------------------------------- frequencies

// FEG/k for k = 1, 2, 3, ... down to the first value below 100 (which is
// still offered); only FEG itself when FEG is below 100.
QList<double> frequencyValues(int feg);
// The same values as the editor shows them (shortest form, workstation
// decimal separator).
QStringList frequencyList(int feg);
// Where an existing frequency stands in that list: Round(FEG/frequency) - 1;
// -1 for a frequency that is not strictly positive.
int frequencyListPosition(int feg, double frequency);

// The editor's refusal of a name another channel already carries.
QString duplicateChannelNameMessage(const QString &name);

// ---------------------------------------------------------------- digital numbers

enum class DigitalDirection { Input, Output };

struct DigitalNumberCheck
{
    bool accepted = true;
    QString message;      // shown when refused
    int resetNumber = 0;  // the number the dialog falls back to when refused
};

// The system-type rules: on an "ADWINGOLD" system digital inputs are bits 1
// to 16; on "ADWINGOLD" and "ADWINGOLD II" systems digital outputs are bits
// 17 to 32.
DigitalNumberCheck checkDigitalNumber(const QString &systemType, DigitalDirection direction, int number);

// The number a new channel is offered: 17 for a digital output of a Gold
// system, the count of channels of its kind plus one otherwise.
int offeredChannelNumber(const QString &systemType, ChannelKind kind, int existingCount);

// ---------------------------------------------------------------- stimuli

// Whether a stimulus function of any trial type drives the channel (names
// compared without regard to letter case).
bool isDrivenByStimulus(const document::TXMLROOTType &root, const QString &channelName);

// The two messages shown, in this order, when such a channel is to be
// deleted.
QStringList stimulusUseMessages();

// Analog outputs and internal channels may be driven by a stimulus; the
// others are deleted without the check.
bool needsStimulusCheck(ChannelKind kind);

} // namespace tavilo::hardware
