#include "organisation/Distribution.h"

#include "platform/Numbers.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace tavilo::organisation {

using namespace document;
using platform::RandomGenerator;

namespace {

// A type may still be chosen while its counter is strictly below
// count / typeCount; compared in integers so that no rounding decides.
bool belowQuota(int counter, int count, int typeCount)
{
    return qint64(counter) * typeCount < count;
}

// A draw among the types whose counter is still below the quota. One always
// is: typeCount types of up to ceil(count / typeCount) uses each cover
// `count` entries, so this ends as long as fewer than `count` were given.
int drawBelowQuota(const std::vector<int> &counters, int count, RandomGenerator &random)
{
    const int typeCount = int(counters.size());
    for (;;) {
        const int r = random.below(typeCount);
        if (belowQuota(counters[r], count, typeCount))
            return r;
    }
}

std::vector<TXMLESSAIType> trialsOf(const TXMLSESSIONType &session)
{
    std::vector<TXMLESSAIType> trials;
    for (const TXMLESSAIType trial : session.ESSAI())
        trials.push_back(trial);
    return trials;
}

QString tooManyPositionsMessage(int trialCount)
{
    return QStringLiteral("La liste des essais désigne plus d'essais que la session n'en contient (%1).")
        .arg(trialCount);
}

void checkNoRepeatPossible(const QStringList &types, int count)
{
    if (count < 2)
        return;
    if (types.size() < 2) {
        throw Error(QStringLiteral(
            "Une répartition sans deux essais consécutifs identiques demande au moins deux "
            "Séquences type sélectionnées."));
    }
    QSet<QString> seen;
    for (const QString &name : types) {
        if (seen.contains(name)) {
            throw Error(QStringLiteral("La Séquence type \"%1\" est sélectionnée plusieurs fois : "
                                       "une répartition sans deux essais consécutifs identiques "
                                       "demande des Séquences type distinctes.")
                            .arg(name));
        }
        seen.insert(name);
    }
}

} // namespace

QList<int> parsePositionList(const QString &text, int trialCount)
{
    QList<int> positions;
    auto add = [&](int number) {
        if (positions.size() >= trialCount)
            throw Error(tooManyPositionsMessage(trialCount));
        positions.append(number - 1);
    };
    for (const QString &item : text.split(u';')) {
        const qsizetype dash = item.indexOf(u'-');
        if (dash < 0) {
            const int number = platform::toInt(item);
            if (number >= 1 && number <= trialCount)
                add(number);
            continue;
        }
        const int from = platform::toInt(QStringView(item).left(dash));
        const int to = platform::toInt(QStringView(item).mid(dash + 1));
        // Only the part of the range inside the session is walked, so a
        // bound like 1-2000000000 costs no more than the session's length.
        for (int number = std::max(from, 1); number <= std::min(to, trialCount); ++number)
            add(number);
    }
    return positions;
}

int parsePacketSize(const QString &text)
{
    return platform::toInt(text);
}

QList<int> listOrderAssignment(int count, int typeCount)
{
    QList<int> result;
    result.reserve(count);
    for (int j = 0; j < count; ++j)
        result.append(j % typeCount);
    return result;
}

QList<int> randomAssignment(int count, int typeCount, RandomGenerator &random)
{
    std::vector<int> counters(typeCount, 0);
    QList<int> result;
    result.reserve(count);
    for (int j = 0; j < count; ++j) {
        const int r = drawBelowQuota(counters, count, random);
        ++counters[r];
        result.append(r);
    }
    return result;
}

// Each entry is drawn under the quota and must differ from the previous
// one, unless every other type has reached its quota: then the remaining
// type is taken even if it repeats. Such a forced repeat can only happen
// once all but one type are used up, and it then runs to the end of the
// list, so checking the last two entries and starting again is enough to
// forbid repeats anywhere. With at least two distinct names, arrangements
// without repeats exist within the quotas and each attempt has a fair
// chance, so the restarts end.
QList<int> noRepeatAssignment(const QStringList &types, int count, RandomGenerator &random)
{
    checkNoRepeatPossible(types, count);
    const int typeCount = int(types.size());
    QList<int> result(count, 0);
    std::vector<int> counters(typeCount, 0);
    for (;;) {
        std::fill(counters.begin(), counters.end(), 0);
        for (int j = 0; j < count; ++j) {
            for (;;) {
                const int r = drawBelowQuota(counters, count, random);
                if (j == 0 || types[r] != types[result[j - 1]]) {
                    result[j] = r;
                    break;
                }
                int full = 0;
                int remaining = -1;
                for (int t = 0; t < typeCount; ++t) {
                    if (belowQuota(counters[t], count, typeCount))
                        remaining = t;
                    else
                        ++full;
                }
                if (full == typeCount - 1) {
                    result[j] = remaining;
                    break;
                }
            }
            ++counters[result[j]];
        }
        // Compared by list entry, not by the trials they name: a trial
        // listed twice in a row must not make the check fail for ever.
        if (count < 2 || types[result[count - 2]] != types[result[count - 1]])
            return result;
    }
}

QList<int> packetListAssignment(int trialCount, int typeCount, int packetSize)
{
    QList<int> result;
    result.reserve(trialCount);
    const qint64 cycle = qint64(packetSize) * typeCount;
    for (int i = 0; i < trialCount; ++i)
        result.append(int((i % cycle) / packetSize));
    return result;
}

QList<int> packetRandomAssignment(int trialCount, int typeCount, int packetSize,
                                  RandomGenerator &random)
{
    std::vector<int> counters(typeCount, 0);
    QList<int> result;
    result.reserve(trialCount);
    while (result.size() < trialCount) {
        const int r = random.below(typeCount);
        // A packet stops early at the end of the session or when its type
        // reaches the quota; looping on to the packet size would change
        // nothing but the time spent.
        for (int k = 0; k < packetSize && result.size() < trialCount
                        && belowQuota(counters[r], trialCount, typeCount);
             ++k) {
            ++counters[r];
            result.append(r);
        }
    }
    return result;
}

bool distributeBySelection(TXMLSESSIONType session, const QStringList &types,
                           const QString &positionList, SelectionOrder order,
                           RandomGenerator &random)
{
    if (types.isEmpty())
        return false;
    std::vector<TXMLESSAIType> trials = trialsOf(session);
    const QList<int> positions = parsePositionList(positionList, int(trials.size()));
    const int count = int(positions.size());
    QList<int> assignment;
    switch (order) {
    case SelectionOrder::List:
        assignment = listOrderAssignment(count, int(types.size()));
        break;
    case SelectionOrder::Random:
        assignment = randomAssignment(count, int(types.size()), random);
        break;
    case SelectionOrder::RandomNoRepeat:
        assignment = noRepeatAssignment(types, count, random);
        break;
    }
    for (int j = 0; j < count; ++j)
        trials[positions[j]].setNOMST(types[assignment[j]]);
    return true;
}

bool distributeByPackets(TXMLSESSIONType session, const QStringList &types,
                         const QString &packetSize, PacketOrder order, RandomGenerator &random)
{
    if (types.isEmpty())
        return false;
    const int size = parsePacketSize(packetSize);
    if (size <= 0)
        return false;
    std::vector<TXMLESSAIType> trials = trialsOf(session);
    const int count = int(trials.size());
    const QList<int> assignment = order == PacketOrder::List
                                      ? packetListAssignment(count, int(types.size()), size)
                                      : packetRandomAssignment(count, int(types.size()), size, random);
    for (int i = 0; i < count; ++i)
        trials[i].setNOMST(types[assignment[i]]);
    return true;
}

QList<QPair<QString, int>> trialTypeStatistics(const TXMLROOTType &root,
                                               const TXMLSESSIONType &session)
{
    QHash<QString, int> counts;
    for (const TXMLESSAIType trial : session.ESSAI())
        ++counts[trial.NOMST()];
    QList<QPair<QString, int>> result;
    for (const TXMLSTType trialType : root.ST()) {
        const QString name = trialType.NOM();
        result.append({name, counts.value(name)});
    }
    return result;
}

} // namespace tavilo::organisation
