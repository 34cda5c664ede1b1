#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace tavilo::hardware {

// The channel table: one row per channel of the document, per element of an
// internal array and per value of a serial sensor, in the fixed order that
// gives every row its slot in the real-time data transfer. Twelve parallel
// text columns, numbered from 1 as the generators and the executor count
// them.
//
// A snapshot: it is not updated when the channels change; whoever needs the
// channels builds a new one (hardware::BuildChannelTable) and owns it.
class TInfoCanaux
{
public:
    enum Column {
        Name = 1,
        DataIndex = 2,
        Period = 3,
        HardwareNumber = 4, // only the analog and digital rows, which come first
        ValueType = 5,      // "float" or "int"
        Direction = 6,      // "in", "out" or "canint"
        InternalKind = 7,   // "PUR", "PARAM" or ""
        Propagate = 8,      // "1" or "0"
        Serial = 9,         // "1" or "0"
        ArrayFlag = 10,     // "1" or "0"
        ArraySize = 11,     // array size on the array row, element number on an element row, "0"
        BufferSize = 12,
    };
    static constexpr int ColumnCount = 12;

    // Where a row comes from: the kind of its channel element, the element's
    // position among the elements of that kind (the port number for a
    // serial sensor) and the row's place among that element's rows. Names do
    // not tell rows apart (two channels may share one, a sensor's rows repeat
    // theirs); origins do.
    struct Origin
    {
        enum class Kind : quint8 { AnalogInput, AnalogOutput, DigitalInput, DigitalOutput, Internal, SerialPort };
        Kind kind = Kind::AnalogInput;
        int channel = 0;
        int part = 0;
        friend bool operator==(const Origin &, const Origin &) = default;
    };

    struct Row
    {
        QString name;
        int dataIndex = 0;
        int period = 0;
        std::optional<int> hardwareNumber;
        QString valueType;
        QString direction;
        QString internalKind;
        bool propagate = false;
        bool serial = false;
        bool array = false;
        int arraySize = 0;
        int bufferSize = 0;
        Origin origin;
    };

    int rowCount() const { return int(m_columns[0].size()); }
    bool isEmpty() const { return m_columns[0].isEmpty(); }

    // One column, numbered from 1. Column 4 is shorter than the others: it
    // holds the hardware numbers of the analog and digital rows only.
    const QStringList &column(int column) const;

    // The text of a cell; an absent hardware number reads as "".
    QString cell(int column, int row) const;
    bool hasHardwareNumber(int row) const { return row >= 0 && row < m_columns[3].size(); }

    const Origin &origin(int row) const { return m_origins.at(row); }
    // The row coming from that place, or -1.
    int indexOf(const Origin &origin) const;

    // The first row carrying exactly that name, or -1.
    int indexOf(const QString &name) const;
    bool contains(const QString &name) const { return indexOf(name) >= 0; }

    // Rows are appended in table order. A row with a hardware number must
    // not follow a row without one, so that column 4 stays aligned.
    void appendRow(const Row &row);

private:
    std::array<QStringList, ColumnCount> m_columns;
    QHash<QString, int> m_firstRow; // name -> first row with that name
    std::vector<Origin> m_origins;
    QHash<quint64, int> m_rowOfOrigin;
};

} // namespace tavilo::hardware
