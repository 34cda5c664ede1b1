#include "platform/FixedFormat.h"

#include "platform/Numbers.h"

#include <QLocale>

#include <charconv>
#include <cmath>

namespace tavilo::platform {

namespace {

// d decimals fall exactly half-way between two results only when
// v·2·10^d = v·2^(d+1)·5^d is an odd integer, that is when v·2^(d+1) is one
// (v is a binary fraction, so 5^d cannot divide into it). std::to_chars
// breaks such ties to even; these formats round them away from zero.
bool isTie(double magnitude, int decimals)
{
    const double scaled = std::ldexp(magnitude, decimals + 1); // exact
    return scaled == std::floor(scaled) && std::fmod(scaled, 2.0) == 1.0;
}

// Adds one unit in the last digit of [begin, end) (digits and one '.'),
// carrying leftwards; returns whether a leading 1 must be added.
bool incrementLastDigit(char *begin, char *end)
{
    for (char *p = end - 1; p >= begin; --p) {
        if (*p == '.')
            continue;
        if (*p != '9') {
            ++*p;
            return false;
        }
        *p = '0';
    }
    return true;
}

// The digits of |value| with '.' as the separator; false for NaN and
// infinities, whose text is then in `special`.
struct Digits
{
    char buffer[360];
    const char *begin = nullptr;
    const char *end = nullptr;
    bool negative = false;
    const char *special = nullptr;
};

void toDigits(Digits &digits, double value, int decimals)
{
    if (std::isnan(value)) {
        digits.special = "NAN";
        return;
    }
    if (std::isinf(value)) {
        digits.special = value < 0 ? "-INF" : "INF";
        return;
    }
    const double magnitude = std::fabs(value);
    char *begin = digits.buffer + 1; // room for a carried digit
    char *const limit = digits.buffer + sizeof digits.buffer;
    char *end;
    if (isTie(magnitude, decimals)) {
        // One more decimal is exact and ends with 5: drop it (and a bare
        // point), then round up what is left.
        end = std::to_chars(begin, limit, magnitude, std::chars_format::fixed, decimals + 1).ptr;
        end -= decimals == 0 ? 2 : 1;
        if (incrementLastDigit(begin, end))
            *--begin = '1';
    } else {
        end = std::to_chars(begin, limit, magnitude, std::chars_format::fixed, decimals).ptr;
    }
    if (decimals > 0) {
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            --end;
    }
    digits.begin = begin;
    digits.end = end;
    digits.negative = value < 0 && !(end - begin == 1 && *begin == '0');
}

} // namespace

void appendFixed(std::string &out, double value, int decimals, char decimalSeparator)
{
    Digits digits;
    toDigits(digits, value, decimals);
    if (digits.special) {
        out += digits.special;
        return;
    }
    if (digits.negative)
        out += '-';
    for (const char *p = digits.begin; p != digits.end; ++p)
        out += *p == '.' ? decimalSeparator : *p;
}

QString formatFixed(double value, int decimals, QChar decimalSeparator, const QString &groupSeparator)
{
    Digits digits;
    toDigits(digits, value, decimals);
    if (digits.special)
        return QString::fromLatin1(digits.special);
    const char *point = digits.begin;
    while (point != digits.end && *point != '.')
        ++point;
    QString text;
    if (digits.negative)
        text += u'-';
    const qsizetype integerDigits = point - digits.begin;
    for (const char *p = digits.begin; p != point; ++p) {
        text += QLatin1Char(*p);
        const qsizetype left = integerDigits - (p - digits.begin) - 1;
        if (left > 0 && left % 3 == 0)
            text += groupSeparator;
    }
    if (point != digits.end) {
        text += decimalSeparator;
        for (const char *p = point + 1; p != digits.end; ++p)
            text += QLatin1Char(*p);
    }
    return text;
}

QString formatAxisNumber(double value)
{
    const QChar point = decimalSeparator();
    QString group = QLocale::system().groupSeparator();
    if (group == QString(point))
        group.clear(); // "1.234.5" would read as nonsense
    return formatFixed(value, 6, point, group);
}

} // namespace tavilo::platform
