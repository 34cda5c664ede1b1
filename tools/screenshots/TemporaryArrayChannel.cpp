/*
 * Adds a computed array to the document in the constructor and removes it in the destructor. The
 * handles of what was added are kept as members, and removal works from them alone, so the user's
 * own channels and functions are not touched. One channel holds the array, and one function per
 * element fills it.
 */
#include "TemporaryArrayChannel.h"

#include "hardware/InfoCanaux.h"

namespace tavilo::screenshots {

namespace {

using document::TXMLBLOCType;
using document::TXMLCANINTType;
using document::TXMLFONCTIONType;
using document::TXMLROOTType;
using hardware::TInfoCanaux;

// Looks only in the first trial type, and returns nothing if there is none or if no block is
// "NORMAL".
std::optional<TXMLBLOCType> firstNormalBlock(const TXMLROOTType &root)
{
    if (root.ST().isEmpty())
        return std::nullopt;
    for (const TXMLBLOCType block : root.ST().Items(0).BLOC()) {
        if (block.GENRE() == QLatin1String("NORMAL"))
            return block;
    }
    return std::nullopt;
}

} // namespace

TemporaryArrayChannel::TemporaryArrayChannel(const TXMLROOTType &root, const TInfoCanaux &table,
                                             const QString &input, int size)
    : m_root(root)
    , m_block(firstNormalBlock(root))
{
    // Leaving here keeps the name, channel and function list empty, so the destructor has nothing
    // to remove.
    if (!m_block || input.isEmpty())
        return;
    // Underscores are added until the name is free: "Profil", then "Profil_", then "Profil__".
    QString name = QStringLiteral("Profil");
    while (table.contains(name))
        name += QLatin1Char('_');
    TXMLCANINTType channel = root.CANINT().Add();
    channel.setNOM(name);
    channel.setGENRE(QStringLiteral("PUR"));
    channel.setFENUMPAR(root.EXPERIENCE().FEG());
    channel.setTAILLE(size);
    channel.setFORMAT(QStringLiteral("Flottant"));
    channel.setPROPAG(false);
    channel.setVALEUR(0);
    channel.setTAILLETAMPON(1000);
    m_channel = channel;
    // Elements count from 1. For k = 3 the function writes "Profil[3]" with parameters 3 and 0,
    // that is 3 × input + 0.
    for (int k = 1; k <= size; ++k) {
        TXMLFONCTIONType function = m_block->FONCTION().Add();
        function.setGENRE(QStringLiteral("T"));
        function.setTITRE(name + QLatin1Char(' ') + QString::number(k));
        function.setFICHIER(QStringLiteral("GainOffset"));
        function.setDUREE(0);
        function.ENTREE().Add().setNOM(input);
        function.SORTIE().Add().setNOM(QStringLiteral("%1[%2]").arg(name).arg(k));
        function.PARAM().Add().setNOM(QString::number(k));
        function.PARAM().Add().setNOM(QStringLiteral("0"));
        function.ensureCodeVariants();
        m_functions << function;
    }
    m_name = name;
}

TemporaryArrayChannel::~TemporaryArrayChannel()
{
    // The block is used without a check because functions are listed only if it was found. They go
    // before the channel they write to.
    for (const TXMLFONCTIONType &function : std::as_const(m_functions))
        m_block->FONCTION().Remove(function);
    if (m_channel)
        m_root.CANINT().Remove(*m_channel);
}

} // namespace tavilo::screenshots
