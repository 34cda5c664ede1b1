/*
 * Stores the channel table as parallel text columns, with two hash indexes that find a row by name
 * or by origin. appendRow is the one place that fills them, so columns, origins and indexes grow
 * together and a row number means the same in all. Only the hardware number column may stop short,
 * which cell() reads as an empty text.
 */
#include "hardware/InfoCanaux.h"

#include "platform/Error.h"

namespace tavilo::hardware {

namespace {

QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

quint64 originKey(const TInfoCanaux::Origin &origin)
{
    // Kind sits in bits 56 and up, channel in bits 24 to 55, part in the low 24. The cast through
    // quint32 keeps a negative channel from spreading its sign into the kind bits.
    return (quint64(origin.kind) << 56) | (quint64(quint32(origin.channel)) << 24) | quint64(quint32(origin.part) & 0xFFFFFF);
}

} // namespace

const QStringList &TInfoCanaux::column(int column) const
{
    if (column < 1 || column > ColumnCount)
        throw Error(QStringLiteral("Colonne %1 inexistante dans la table des canaux").arg(column));
    return m_columns[column - 1];
}

QString TInfoCanaux::cell(int column, int row) const
{
    const QStringList &cells = this->column(column);
    if (row < 0 || row >= rowCount())
        throw Error(QStringLiteral("Ligne %1 inexistante dans la table des canaux (%2 ligne(s))")
                        .arg(row)
                        .arg(rowCount()));
    return row < cells.size() ? cells[row] : QString();
}

int TInfoCanaux::indexOf(const Origin &origin) const
{
    return m_rowOfOrigin.value(originKey(origin), -1);
}

int TInfoCanaux::indexOf(const QString &name) const
{
    return m_firstRow.value(name, -1);
}

void TInfoCanaux::appendRow(const Row &row)
{
    // Taken before the name is added, since rowCount() counts the name column.
    const int index = rowCount();
    // Column 4 must have had an entry for each earlier row: after 5 rows of which 3 have a number,
    // its size is 3, not 5, and a numbered row is refused. The test precedes all appends, so a
    // refused row leaves the table unchanged.
    if (row.hardwareNumber && m_columns[HardwareNumber - 1].size() != index)
        throw Error(QStringLiteral("Le canal \"%1\" a un numéro matériel mais suit un canal qui n'en a pas")
                        .arg(row.name));

    m_columns[Name - 1] << row.name;
    m_columns[DataIndex - 1] << QString::number(row.dataIndex);
    m_columns[Period - 1] << QString::number(row.period);
    if (row.hardwareNumber)
        m_columns[HardwareNumber - 1] << QString::number(*row.hardwareNumber);
    m_columns[ValueType - 1] << row.valueType;
    m_columns[Direction - 1] << row.direction;
    m_columns[InternalKind - 1] << row.internalKind;
    m_columns[Propagate - 1] << flag(row.propagate);
    m_columns[Serial - 1] << flag(row.serial);
    m_columns[ArrayFlag - 1] << flag(row.array);
    m_columns[ArraySize - 1] << QString::number(row.arraySize);
    m_columns[BufferSize - 1] << QString::number(row.bufferSize);
    // Later rows with the same name stay reachable by origin only.
    if (!m_firstRow.contains(row.name))
        m_firstRow.insert(row.name, index);
    m_origins.push_back(row.origin);
    m_rowOfOrigin.insert(originKey(row.origin), index);
}

} // namespace tavilo::hardware
