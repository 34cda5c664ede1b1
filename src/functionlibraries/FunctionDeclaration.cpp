/*
 * Matches channels against the kinds a slot accepts, and turns typed parameter text into the text
 * the exchange document stores. These are plain functions with no shared state. checkParameter()
 * handles a whole field: a number goes through typedReal(), is tested against the range and is
 * written back by codeReal(), so the stored form does not depend on how the user typed it. The
 * channel tests look at the kind up to its first "/".
 */
#include "functionlibraries/FunctionDeclaration.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace tavilo::functionlibraries {

QString text(const char *utf8)
{
    // fromUtf8() copies the bytes, so the result stays valid once the library holding the literal
    // is unloaded.
    return QString::fromUtf8(utf8);
}

bool acceptsChannel(const char *kinds, const ExchangeChannel &channel)
{
    const QString &kind = channel.kind;
    if (kind.isEmpty() || kind.startsWith(QLatin1String("CANINT/ArraySize")))
        return false;
    const QString base = kind.section(u'/', 0, 0);
    // The entries are alternatives, but the words within one are all required: for "SAN
    // CANINT:PUR:Flottant", a "CANINT" channel of genre "PUR" and format "Entier" fails on the
    // last word.
    for (const QString &accepted : text(kinds).split(u' ', Qt::SkipEmptyParts)) {
        const QStringList words = accepted.split(u':');
        if (words.front() != base)
            continue;
        // A condition the program did not give the means to check refuses.
        const bool fits = std::all_of(words.begin() + 1, words.end(), [&](const QString &word) {
            return word == channel.format || word == channel.genre;
        });
        if (fits)
            return true;
    }
    return false;
}

bool isIntegerChannel(const ExchangeChannel &channel)
{
    const QString base = channel.kind.section(u'/', 0, 0);
    return base == QLatin1String("ENUM") || base == QLatin1String("SNUM") || channel.format == QLatin1String("Entier");
}

std::optional<double> typedReal(const QString &typed)
{
    QString normal = typed.trimmed();
    normal.replace(u',', u'.');
    bool ok = false;
    // "1,5" reads as 1.5, while "1,000.5" has become "1.000.5" and is refused.
    const double value = QLocale::c().toDouble(normal, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString codeReal(double value)
{
    if (value == 0)
        return QString::fromLatin1("0"); // never "-0"
    return QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest);
}

CheckedValue checkParameter(const Parameter &parameter, const QString &typed, const QStringList &channels)
{
    const QString label = text(parameter.label);
    const QString trimmed = typed.trimmed();
    if (parameter.type == ParameterType::Choice) {
        for (const Choice &choice : parameter.choices) {
            if (trimmed == text(choice.value))
                return {trimmed, {}};
        }
        return {{}, QString::fromUtf8("%1 : « %2 » n'est pas une des valeurs proposées.").arg(label, trimmed)};
    }
    // Tested before the number, so a channel whose name reads as a number is taken as the channel.
    if (parameter.type == ParameterType::RealOrChannel && channels.contains(trimmed))
        return {trimmed, {}};
    if (trimmed.isEmpty())
        return {{}, QString::fromUtf8("%1 : une valeur est nécessaire.").arg(label)};
    const std::optional<double> value = typedReal(trimmed);
    if (!value) {
        const QString expected = parameter.type == ParameterType::RealOrChannel
                                     ? QString::fromUtf8("ni un nombre ni une voie proposée")
                                     : QString::fromUtf8("pas un nombre");
        return {{}, QString::fromUtf8("%1 : « %2 » n'est %3.").arg(label, trimmed, expected)};
    }
    const bool belowMinimum = parameter.minimumExcluded ? *value <= parameter.minimum : *value < parameter.minimum;
    if (belowMinimum || *value > parameter.maximum) {
        QString range;
        // The value is finite, so an infinite bound cannot be the one it crossed: the message
        // names the other.
        if (std::isinf(parameter.maximum)) {
            range = QString::fromUtf8(parameter.minimumExcluded ? "supérieure à %1" : "supérieure ou égale à %1")
                        .arg(codeReal(parameter.minimum));
        } else if (std::isinf(parameter.minimum)) {
            range = QString::fromUtf8("inférieure ou égale à %1").arg(codeReal(parameter.maximum));
        } else {
            range = QString::fromUtf8("comprise entre %1 et %2")
                        .arg(codeReal(parameter.minimum), codeReal(parameter.maximum));
        }
        return {{}, QString::fromUtf8("%1 : la valeur doit être %2.").arg(label, range)};
    }
    // The value is stored in its normal form: "1,50" gives "1.5".
    return {codeReal(*value), {}};
}

} // namespace tavilo::functionlibraries
