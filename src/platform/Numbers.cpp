#include "platform/Numbers.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <limits>

namespace tavilo::platform {

namespace {

std::optional<QChar> g_separatorOverride;

// Leading and trailing blanks are tolerated, nothing else.
QStringView trimmed(QStringView text)
{
    return text.trimmed();
}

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

std::optional<double> parseReal(QStringView text)
{
    const QStringView t = trimmed(text);
    if (t.isEmpty() || t.size() > 64)
        return std::nullopt;
    char buffer[72];
    int n = 0;
    qsizetype i = 0;
    if (t[0] == u'+' || t[0] == u'-') {
        if (t[0] == u'-')
            buffer[n++] = '-';
        ++i;
    }
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        return std::nullopt;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c == u',' || c == u'.')
            buffer[n++] = '.';
        else if ((c >= u'0' && c <= u'9') || c == u'e' || c == u'E' || c == u'+' || c == u'-')
            buffer[n++] = char(c);
        else
            return std::nullopt;
    }
    double value = 0;
    const auto result = std::from_chars(buffer, buffer + n, value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != buffer + n || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> parseInt(QStringView text)
{
    const QStringView t = trimmed(text);
    if (t.isEmpty() || t.size() > 16)
        return std::nullopt;
    char buffer[20];
    int n = 0;
    qsizetype i = 0;
    if (t[0] == u'+' || t[0] == u'-') {
        if (t[0] == u'-')
            buffer[n++] = '-';
        ++i;
    }
    if (i == t.size())
        return std::nullopt;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        buffer[n++] = char(c);
    }
    int value = 0;
    const auto result = std::from_chars(buffer, buffer + n, value);
    if (result.ec != std::errc() || result.ptr != buffer + n)
        return std::nullopt;
    return value;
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
