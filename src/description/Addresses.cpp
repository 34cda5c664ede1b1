/*
 * Converts between textual addresses and the nodes of a trial type, in both directions. Reading
 * goes down from the trial type one step at a time, while writing climbs from the node to the top.
 * Addresses count from 1 and the lists from 0, hence the shifts by one.
 */
#include "description/Addresses.h"

#include "description/Blocks.h"

#include <QStringList>

namespace tavilo::description {

using namespace document;

namespace {

// A 1-based position, or 0 when the text is not one.
int position(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // toInt accepts a leading plus sign, so it is refused separately: "+2", "0", "-1" and "x" all
    // give 0.
    return ok && value >= 1 && !text.startsWith(u'+') ? value : 0;
}

Error badAddress(const QString &kind, const QString &address, const TXMLSTType &trialType)
{
    return Error(QStringLiteral("%1 \"%2\" n'existe pas dans la Séquence type \"%3\"")
                     .arg(kind, address, trialType.NOM()));
}

} // namespace

TXMLBLOCType blockAt(const TXMLSTType &trialType, const QString &path)
{
    const QStringList steps = path.split(u'.');
    // Null stands for the trial type itself. For "2.1" the first step takes Items(1) of the
    // top-level blocks, the second Items(0) of that block's own. An empty path yields one empty
    // step and throws.
    TXMLBLOCType block;
    for (const QString &step : steps) {
        const int n = position(step);
        const TXMLBLOCTypeList blocks = block.isNull() ? trialType.BLOC() : block.BLOC();
        if (n == 0 || n > blocks.Count())
            throw badAddress(QStringLiteral("Le bloc"), path, trialType);
        block = blocks.Items(n - 1);
    }
    return block;
}

TXMLFONCTIONType functionAt(const TXMLSTType &trialType, const QString &address)
{
    const qsizetype colon = address.lastIndexOf(u':');
    if (colon < 0)
        throw badAddress(QStringLiteral("La fonction"), address, trialType);
    // "2.1:3" splits into "2.1" and "3"; a bad block part throws the block error, not the function
    // one.
    const TXMLBLOCType block = blockAt(trialType, address.left(colon));
    const int n = position(address.mid(colon + 1));
    const TXMLFONCTIONTypeList functions = block.FONCTION();
    if (n == 0 || n > functions.Count())
        throw badAddress(QStringLiteral("La fonction"), address, trialType);
    return functions.Items(n - 1);
}

QString blockPath(const TXMLBLOCType &block)
{
    QStringList steps;
    // Climbs to the top-level block, prepending so that the outermost position comes first.
    for (TXMLBLOCType b = block; !b.isNull(); b = parentBlockOf(b))
        steps.prepend(QString::number(TXMLBLOCTypeList(b.dom().parent(), b.domState()).IndexOf(b) + 1));
    return steps.join(u'.');
}

QString functionAddress(const TXMLFONCTIONType &function)
{
    const TXMLBLOCType block(function.dom().parent(), function.domState());
    return blockPath(block) + QLatin1Char(':') + QString::number(block.FONCTION().IndexOf(function) + 1);
}

} // namespace tavilo::description
