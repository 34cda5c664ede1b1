#pragma once

#include "platform/Error.h"

#include <QChar>
#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>

namespace tavilo::platform {

// A text that is not the number it should be.
class ConversionError : public Error
{
public:
    using Error::Error;
};

// The workstation's decimal separator, taken from the system locale unless a
// caller (a test, a command-line option) chose another one.
QChar decimalSeparator();
void setDecimalSeparator(QChar separator);
void resetDecimalSeparator();

// Reals are written in the shortest general form with at most 15 significant
// digits, without thousands separator, with the workstation's decimal
// separator; whole numbers carry no decimal part ("1000", "-10", "0,5").
QString formatReal(double value);
QString formatReal(double value, QChar separator);

// Reals are read back accepting either "," or "." so that documents move
// between workstations with different regional settings.
// Leading and trailing blanks are tolerated; nothing else but the number.
std::optional<double> parseReal(QStringView text);
std::optional<int> parseInt(QStringView text);
std::optional<double> parseReal(std::string_view text);
std::optional<int> parseInt(std::string_view text);

// Throwing forms; the message names the offending text.
double toReal(QStringView text);
int toInt(QStringView text);

QString notAnIntegerMessage(QStringView text);
QString notARealMessage(QStringView text);

// Round half to even, as the real-time periods and ratios are computed.
long long roundHalfEven(double value);

} // namespace tavilo::platform
