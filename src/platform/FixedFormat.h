#pragma once

// Numbers in fixed notation with a bounded count of decimals, as the
// formats "#0.######" (text export) and "#,##0.######" (chart axes and
// cursor labels) write them: every digit of the integer part, at most
// `decimals` decimals rounded half away from zero, trailing zeros and a bare
// separator dropped. A value that rounds to zero is "0", never "-0";
// not-a-number and infinities are "NAN", "INF" and "-INF".

#include <QChar>
#include <QString>

#include <string>

namespace tavilo::platform {

// The fast form, for files of millions of numbers: ASCII digits and the
// one-byte separator appended to `out`. `decimals` from 0 to 15.
void appendFixed(std::string &out, double value, int decimals, char decimalSeparator);

// With a thousands separator between groups of three integer digits (none
// when `groupSeparator` is empty).
QString formatFixed(double value, int decimals, QChar decimalSeparator, const QString &groupSeparator = {});

// "#,##0.######", the format of chart axes and measured values: six
// decimals at most, the workstation's decimal separator and the locale's
// thousands separator (none when the two would be the same character).
QString formatAxisNumber(double value);

} // namespace tavilo::platform
