#pragma once

#include "functionlibraries/ExchangeFile.h"

#include <QString>
#include <QStringList>

#include <limits>
#include <optional>
#include <vector>

// What a function library declares about its function; one shared dialog
// is built from it. Each library of this folder defines
// functionDeclaration() in its own small source file.
//
// Texts are UTF-8 `const char *` and become QStrings only when used: a
// library is unloaded after each call, and a QString made from a literal
// would point into its memory.

namespace tavilo::functionlibraries {

// Channel kinds (SORTE of the exchange document) a slot accepts, separated
// by blanks. "CANINT" takes the plain internal channels and the elements of
// internal arrays, never a whole array. A kind may be narrowed by words
// after ":", each of which the channel's FORMAT or GENRE must be:
// "CANINT:PUR:Flottant" takes only the real computed internal channels.
inline constexpr const char *AnyChannel = "EAN ENUM SAN SNUM CANINT PSERIE";
inline constexpr const char *WritableChannel = "SAN SNUM CANINT";
// What a real result can be written into in both the real-time and the
// simulation code: an analog output or a real computed internal channel.
inline constexpr const char *RealResultChannel = "SAN CANINT:PUR:Flottant";

// An input or an output of the function.
struct ChannelSlot
{
    const char *label;
    const char *kinds;
};

enum class ParameterType {
    Real,          // a number, "," or "." typed, written with "."
    Choice,        // one of `choices`
    RealOrChannel, // a number, or the name of a channel of `kinds`
};

struct Choice
{
    const char *value; // what the code receives
    const char *label; // what the user reads
};

struct Parameter
{
    const char *label;
    ParameterType type = ParameterType::Real;
    const char *defaultValue = "0";
    double minimum = -std::numeric_limits<double>::infinity();
    double maximum = std::numeric_limits<double>::infinity();
    bool minimumExcluded = false; // the value must be strictly above `minimum`
    std::vector<Choice> choices = {};
    const char *kinds = "";       // RealOrChannel: the channels it may name
};

// How the outputs are chosen.
enum class OutputMode {
    Fixed,         // one chooser per declared output
    Leading,       // declared outputs, used from the first on: the ones after
                   // the last chosen are dropped with their parameter of the
                   // same rank, and a gap is refused
    ChannelList,   // any number: a checked list of the offered channels
};

struct FunctionDeclaration
{
    const char *name;    // the library name, as FICHIER holds it
    const char *summary; // one sentence shown at the top of the dialog
    std::vector<ChannelSlot> inputs = {};
    std::vector<ChannelSlot> outputs = {};
    std::vector<Parameter> parameters = {};
    OutputMode outputMode = OutputMode::Fixed;
    const char *listKinds = AnyChannel; // ChannelList: the channels offered
    // The parameter (from 0) that gives the function's duration, in seconds;
    // DUREE is then that value in milliseconds. -1: the function takes no
    // time of its own (DUREE 0).
    int durationParameter = -1;
};

// Defined by each library.
const FunctionDeclaration &functionDeclaration();

QString text(const char *utf8);

// Whether a channel fits a slot accepting `kinds`.
bool acceptsChannel(const char *kinds, const ExchangeChannel &channel);

// Whether the code writes only whole numbers into that channel: a digital
// channel or an internal one of FORMAT "Entier".
bool isIntegerChannel(const ExchangeChannel &channel);

// The value a parameter field holds, checked: the text to store in PARAM,
// or why it is refused. `channels` are the channel names a RealOrChannel
// parameter may name.
struct CheckedValue
{
    QString value;
    QString problem; // empty when the value is accepted
};
CheckedValue checkParameter(const Parameter &parameter, const QString &typed, const QStringList &channels);

// A real as the generated code expects it: "." as decimal separator, no
// exponent, the shortest exact form ("0.5", "-3", "1000000").
QString codeReal(double value);
// Accepts "," or "." as decimal separator and blanks around.
std::optional<double> typedReal(const QString &typed);

} // namespace tavilo::functionlibraries
