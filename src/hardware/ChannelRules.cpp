/*
 * Holds the rules for channel names, sampling frequencies, digital numbers and stimulus use. Names
 * pass through one character test and one digit-stripping step whether typed or pasted, while
 * checkChannelName refuses a bad name instead of repairing it. The frequency functions all rest on
 * the same division of FEG by a whole number, so a position can be computed without building the
 * list. The number functions share the system-type test, so that the offered number agrees with
 * the check.
 */
#include "hardware/ChannelRules.h"

#include "document/XMLClasses.h"
#include "platform/Numbers.h"

#include <cmath>

namespace tavilo::hardware {

bool isChannelNameCharacter(QChar c)
{
    const char16_t u = c.unicode();
    // The ranges are spelled out because QChar::isLetter would also accept accented letters such
    // as "é", which a name may not contain.
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_'
           || u == u'.';
}

namespace {

QString withoutLeadingDigits(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start].unicode() >= u'0' && text[start].unicode() <= u'9')
        ++start;
    // Only the leading run goes: "12a3" becomes "a3", and "123" becomes empty.
    return text.mid(start);
}

} // namespace

NameFilterResult filterTypedCharacter(const QString &current, QChar typed)
{
    NameFilterResult result{current, false, false};
    if (typed == u'\b') {
        // On an empty name chop does nothing, and the backspace still counts as accepted.
        result.text.chop(1);
        result.accepted = true;
    } else if (isChannelNameCharacter(typed)) {
        result.text += typed;
        result.accepted = true;
    }
    result.text = withoutLeadingDigits(result.text).left(MaxChannelNameLength);
    // The clean-up above may have undone the keystroke: "7" typed into an empty name is stripped
    // again, and a 33rd character is cut off. A name that has not grown therefore means the key
    // was refused.
    if (result.accepted && typed != u'\b')
        result.accepted = result.text.size() > current.size();
    result.confirmable = !result.text.isEmpty();
    return result;
}

void checkChannelName(const QString &name)
{
    const auto refuse = [&](const QString &why) {
        throw Error(QStringLiteral("Le nom de canal \"%1\" n'est pas valide : %2.").arg(name, why));
    };
    if (name.isEmpty())
        throw Error(QStringLiteral("Le nom du canal ne peut pas être vide."));
    for (const QChar c : name) {
        if (!isChannelNameCharacter(c)) {
            // A character that would be invisible in the message is shown by its code, so a space
            // appears as U+0020.
            const QString shown = c.isPrint() && !c.isSpace()
                                      ? QStringLiteral("« %1 »").arg(c)
                                      : QStringLiteral("U+%1").arg(uint(c.unicode()), 4, 16, QChar(u'0'));
            refuse(QStringLiteral("le caractère %1 n'est pas permis (seulement les lettres A à Z et a à z, "
                                  "les chiffres, « _ » et « . »)")
                       .arg(shown));
        }
    }
    // Unlike the filters, which would drop the digit, this refuses the name. The loop above has
    // already let through only ASCII digits, so isDigit cannot match others here.
    if (name.front().isDigit())
        refuse(QStringLiteral("il commence par un chiffre"));
    if (name.size() > MaxChannelNameLength)
        refuse(QStringLiteral("il dépasse %1 caractères").arg(MaxChannelNameLength));
}

QString filterChannelName(const QString &text)
{
    QString kept;
    for (const QChar c : text) {
        if (isChannelNameCharacter(c))
            kept += c;
    }
    // Digits are stripped before the cut, so "1" followed by 32 letters keeps all 32 letters.
    return withoutLeadingDigits(kept).left(MaxChannelNameLength);
}

namespace {

const char *elementName(ChannelKind kind)
{
    switch (kind) {
    case ChannelKind::AnalogInput:
        return "EAN";
    case ChannelKind::AnalogOutput:
        return "SAN";
    case ChannelKind::DigitalInput:
        return "ENUM";
    case ChannelKind::DigitalOutput:
        return "SNUM";
    case ChannelKind::Internal:
        return "CANINT";
    }
    // Reached only for a value outside the enumeration, as each kind returns above.
    return "";
}

bool isGold(const QString &systemType)
{
    return systemType == QLatin1String("ADWINGOLD") || systemType == QLatin1String("ADWINGOLD II");
}

const QString GoldPrefix = QStringLiteral("Le systeme est de type \"Gold\" - ");

} // namespace

QString offeredChannelName(ChannelKind kind, int existingCount)
{
    return QLatin1String(elementName(kind)) + QString::number(existingCount + 1);
}

QList<double> frequencyValues(int feg)
{
    QList<double> values;
    // The loop has no bound of its own but ends because FEG/k keeps shrinking. With FEG 1000 it
    // gives 1000, 500, 333.3 and so on, and stops after k = 11 with 90.9. A zero or negative FEG
    // stops at the first value.
    for (int k = 1;; ++k) {
        const double value = double(feg) / k;
        values << value;
        if (value < 100.0)
            break;
    }
    return values;
}

QStringList frequencyList(int feg)
{
    QStringList list;
    for (const double value : frequencyValues(feg))
        list << platform::formatReal(value);
    return list;
}

int frequencyListPosition(int feg, double frequency)
{
    const double ratio = feg / frequency;
    // Written as negations so that NaN is refused too. The limit on the ratio keeps the conversion
    // to int below within range when the frequency is tiny.
    if (!(frequency > 0.0) || !(std::abs(ratio) < 1e9))
        return -1;
    // Rounding absorbs the digits lost when a frequency was stored: for FEG 1000, 333.33 gives a
    // ratio of 3.00003, hence k = 3 and position 2.
    return int(platform::roundHalfEven(ratio)) - 1;
}

DigitalNumberCheck checkDigitalNumber(const QString &systemType, DigitalDirection direction, int number)
{
    DigitalNumberCheck check;
    // Only the limits special to Gold systems are tested here; validateDigital checks the general
    // range of 1 to 32 first. The input limit applies to "ADWINGOLD" alone, the output limit to
    // both Gold types.
    if (direction == DigitalDirection::Input && systemType == QLatin1String("ADWINGOLD") && number > 16) {
        check.accepted = false;
        check.message = GoldPrefix
                        + QStringLiteral("Sélectionnez un numéro entre 1 et 16 pour une entrée numérique.");
        check.resetNumber = 1;
    } else if (direction == DigitalDirection::Output && isGold(systemType) && number < 17) {
        check.accepted = false;
        check.message = GoldPrefix
                        + QStringLiteral("Sélectionnez un numéro entre 17 et 32 pour une sortie numérique.");
        check.resetNumber = 17;
    }
    return check;
}

int offeredChannelNumber(const QString &systemType, ChannelKind kind, int existingCount)
{
    // 17 is the lowest output number that checkDigitalNumber accepts on these systems, so the two
    // must change together. The existing count plays no part in this case.
    if (kind == ChannelKind::DigitalOutput && isGold(systemType))
        return 17;
    return existingCount + 1;
}

bool isDrivenByStimulus(const document::TXMLROOTType &root, const QString &channelName)
{
    for (const document::TXMLSTType trialType : root.ST()) {
        // A fresh list for each trial type lets the search stop at the first one that drives the
        // channel.
        QStringList outputs;
        trialType.CollectStimulusOutputs(outputs);
        if (outputs.contains(channelName, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString duplicateChannelNameMessage(const QString &name)
{
    return QStringLiteral("Le nom « %1 » est déjà celui d'un autre canal. Choisissez un autre nom.").arg(name);
}

QStringList stimulusUseMessages()
{
    return {QStringLiteral("Ce canal est utilisé dans un Stimulus d'une des Séquences types."),
            QStringLiteral("Veuillez modifier ce stimulus avant de supprimer le canal.")};
}

bool needsStimulusCheck(ChannelKind kind)
{
    return kind == ChannelKind::AnalogOutput || kind == ChannelKind::Internal;
}

} // namespace tavilo::hardware
