/*
 * Turns numbers into text and back with std::to_chars and std::from_chars, which ignore the C
 * locale. Writing uses the separator from decimalSeparator() unless the caller gives one; reading
 * consults no setting and takes a comma or a point. The QStringView parsers narrow their text to
 * ASCII and pass it to the std::string_view ones, which return an empty optional on refusal;
 * toReal() and toInt() turn that into a ConversionError quoting the text.
 */
#include "platform/Numbers.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <limits>

namespace tavilo::platform {

namespace {

std::optional<QChar> g_separatorOverride;

} // namespace

QChar decimalSeparator()
{
    if (g_separatorOverride)
        return *g_separatorOverride;
    const QString point = QLocale::system().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.front();
}

void setDecimalSeparator(QChar separator)
{
    g_separatorOverride = separator;
}

void resetDecimalSeparator()
{
    g_separatorOverride.reset();
}

QString formatReal(double value)
{
    return formatReal(value, decimalSeparator());
}

QString formatReal(double value, QChar separator)
{
    if (value == 0.0)
        return QStringLiteral("0"); // also for -0
    char buffer[64];
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 comes out as 0.3. The longest
    // result, with sign, digits, point and exponent, is 22 characters, well within the buffer.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::general, 15);
    QString text;
    text.reserve(int(result.ptr - buffer));
    for (const char *p = buffer; p != result.ptr; ++p) {
        const char c = *p;
        if (c == '.') {
            text += separator;
        } else if (c == 'e') {
            // "1e-05" becomes "1E-5", "1e+20" becomes "1E20".
            text += u'E';
            // Lands on the sign, if there is one; without a sign the step back and the next step
            // cancel out, leaving p on the first exponent digit.
            ++p;
            if (*p == '-')
                text += u'-';
            else if (*p != '+')
                --p;
            ++p;
            while (p + 1 != result.ptr && *p == '0')
                ++p;
            for (; p != result.ptr; ++p)
                text += QChar::fromLatin1(*p);
            break;
        } else {
            text += QChar::fromLatin1(c);
        }
    }
    return text;
}

namespace {

std::string_view trimBlanks(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Copies an ASCII text into a small buffer; false for anything longer than a
// number can be or holding other characters.
template <size_t N>
bool toAscii(QStringView text, char (&buffer)[N], size_t &length)
{
    if (size_t(text.size()) >= N)
        return false;
    length = 0;
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return false;
        buffer[length++] = char(c.unicode());
    }
    return true;
}

} // namespace

std::optional<double> parseReal(std::string_view text)
{
    const std::string_view t = trimBlanks(text);
    if (t.empty() || t.size() > 64)
        return std::nullopt;
    char buffer[72];
    size_t n = 0;
    size_t i = 0;
    // std::from_chars takes no leading '+', so the sign is read here; the check below stops "+-5"
    // from passing as -5.
    if (t[0] == '+' || t[0] == '-') {
        if (t[0] == '-')
            buffer[n++] = '-';
        ++i;
    }
    if (i == t.size() || t[i] == '+' || t[i] == '-')
        return std::nullopt;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        // Either character becomes a point, so 1,5 reads as 1.5 and 1,234 as 1.234; in 1,234.5 the
        // second point ends the number early and the text is refused.
        if (c == ',' || c == '.')
            buffer[n++] = '.';
        else if ((c >= '0' && c <= '9') || c == 'e' || c == 'E' || c == '+' || c == '-')
            buffer[n++] = c;
        else
            return std::nullopt;
    }
    double value = 0;
    const auto result = std::from_chars(buffer, buffer + n, value, std::chars_format::general);
    // Refuses "1e", where reading stops before the e, and "1e400", which is beyond a double.
    if (result.ec != std::errc() || result.ptr != buffer + n || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> parseInt(std::string_view text)
{
    std::string_view t = trimBlanks(text);
    const bool plus = !t.empty() && t.front() == '+';
    if (plus)
        t.remove_prefix(1);
    // With the plus removed, "+-5" would read as -5, hence the test of `plus`.
    if (t.empty() || t.front() == '+' || (t.front() == '-' && (plus || t.size() == 1)))
        return std::nullopt;
    int value = 0;
    const auto result = std::from_chars(t.data(), t.data() + t.size(), value);
    if (result.ec != std::errc() || result.ptr != t.data() + t.size())
        return std::nullopt;
    return value;
}

namespace {

// The QString forms read through the ASCII ones: a number has no other
// characters, so anything else refuses the text.
template <class Number>
std::optional<Number> parseAscii(QStringView text, std::optional<Number> (*parse)(std::string_view))
{
    char buffer[80];
    size_t length = 0;
    // Trimmed first, so blanks around the number do not count towards the 79 characters that fit.
    if (!toAscii(text.trimmed(), buffer, length))
        return std::nullopt;
    return parse(std::string_view(buffer, length));
}

} // namespace

std::optional<double> parseReal(QStringView text)
{
    // The parameter type of parseAscii<double> picks the std::string_view overload, so this
    // function does not call itself.
    return parseAscii<double>(text, &parseReal);
}

std::optional<int> parseInt(QStringView text)
{
    return parseAscii<int>(text, &parseInt);
}

QString notAnIntegerMessage(QStringView text)
{
    return QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(text);
}

QString notARealMessage(QStringView text)
{
    return QStringLiteral("'%1' n'est pas une valeur numérique correcte").arg(text);
}

double toReal(QStringView text)
{
    if (const auto value = parseReal(text))
        return *value;
    throw ConversionError(notARealMessage(text));
}

int toInt(QStringView text)
{
    if (const auto value = parseInt(text))
        return *value;
    throw ConversionError(notAnIntegerMessage(text));
}

// 2.5 has an even floor and gives 2; 3.5 gives 4. For -2.5 the floor is -3 and fmod() gives -1, so
// the test is against zero, not one, and the result is -2. The value must be finite and fit a long
// long.
long long roundHalfEven(double value)
{
    // Explicit rather than nearbyint(), so the result never depends on the
    // floating-point environment a library may have changed.
    const double floor = std::floor(value);
    const double fraction = value - floor;
    double rounded = floor;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0))
        rounded = floor + 1.0;
    return static_cast<long long>(rounded);
}

} // namespace tavilo::platform
