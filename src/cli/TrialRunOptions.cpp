/*
 * Turns the arguments of a trial run into one structure, and writes the recorded channels to
 * sample files once the run is over. Parsing first separates the options from the two positionals,
 * then converts the limit, the input values and the generator assignments in turn, throwing at the
 * first wrong one. It opens no document or generator file: the names are only passed on to the
 * caller. The writer works from parallel lists, one name and one span of samples per channel.
 */
#include "cli/TrialRunOptions.h"

#include "cli/Command.h"
#include "platform/Error.h"
#include "platform/Numbers.h"
#include "platform/SampleFile.h"

#include <QDir>

namespace tavilo::cli {

namespace {

// "NAME=TEXT" split at its first "=", both parts present.
std::optional<QPair<QString, QString>> assignment(const QString &text)
{
    // A missing "=" gives -1 and a leading one gives 0, so a single test refuses both. "A=" is
    // refused too, while "A=b=c" gives "A" and "b=c".
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals <= 0 || equals == text.size() - 1)
        return std::nullopt;
    return QPair<QString, QString>(text.left(equals), text.mid(equals + 1));
}

} // namespace

std::optional<TrialRunOptions> parseTrialRunOptions(const QStringList &arguments, const QString &limitOption,
                                                    bool withSau)
{
    // --sau is declared only for commands that record channels; for the others it is not among the
    // options handed to parseArguments.
    QStringList valued{limitOption};
    if (withSau)
        valued << QStringLiteral("--sau");
    // --set and --generator are declared apart because they may occur several times, and each
    // occurrence is kept in `repeated`.
    const std::optional<Arguments> options =
        parseArguments(arguments, valued, {}, {QStringLiteral("--set"), QStringLiteral("--generator")});
    if (!options || options->positional.size() != 2)
        return std::nullopt;
    TrialRunOptions parsed;
    if (options->options.contains(limitOption)) {
        const QString value = options->options.value(limitOption);
        bool ok = false;
        // Only a whole number of at least 1 passes. "0", "1e6" and a number too big for 64 bits
        // all throw, and without the option the default limit stays.
        parsed.limit = value.toLongLong(&ok);
        if (!ok || parsed.limit < 1) {
            throw Error(QStringLiteral("%1 attend un nombre de %2 d'au moins 1, pas \"%3\".")
                            .arg(limitOption,
                                 limitOption == QLatin1String("--steps") ? QStringLiteral("pas")
                                                                         : QStringLiteral("cycles"),
                                 value));
        }
    }
    for (const QString &value : options->repeated.value(QStringLiteral("--set"))) {
        const auto set = assignment(value);
        if (!set)
            throw Error(QStringLiteral("--set attend CANAL=VALEUR, pas \"%1\".").arg(value));
        const std::optional<double> number = platform::parseReal(set->second);
        if (!number)
            throw Error(platform::notARealMessage(set->second));
        parsed.values.append({set->first, *number});
    }
    for (const QString &value : options->repeated.value(QStringLiteral("--generator"))) {
        const auto generator = assignment(value);
        if (!generator)
            throw Error(QStringLiteral("--generator attend CANAL=FICHIER.sim, pas \"%1\".").arg(value));
        parsed.generators.append(*generator);
    }
    parsed.sauDirectory = options->options.value(QStringLiteral("--sau"));
    parsed.document = options->positional[0];
    parsed.trialType = options->positional[1];
    return parsed;
}

void writeSauFiles(const QString &directory, const QStringList &names, const QList<std::span<const float>> &values)
{
    // All the names are checked first, so a name with a slash or backslash stops the command
    // before the folder or any file is created.
    for (const QString &name : names) {
        if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
            throw Error(QStringLiteral("Le nom du canal \"%1\" ne peut pas nommer un fichier.").arg(name));
    }
    if (!QDir().mkpath(directory))
        throw Error(QStringLiteral("Le répertoire \"%1\" ne peut pas être créé.").arg(directory));
    // Names and samples are paired by index, so `values` needs at least as many entries as
    // `names`.
    for (qsizetype c = 0; c < names.size(); ++c)
        platform::writeSampleFile(QDir(directory).filePath(names[c] + QStringLiteral(".sau")), values[c]);
}

} // namespace tavilo::cli
