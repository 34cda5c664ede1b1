/*
 * Turns the channel elements of a document into the numbered rows of one process's channel table.
 * A temporary TableBuilder walks the channel kinds in a fixed order, and each row passes through
 * append, which stamps it with the next data index and its origin. Rows with a hardware number
 * have to come first, because TInfoCanaux refuses one after a row without. A bad process setting
 * or channel frequency throws, and the partly filled table goes with the builder.
 */
#include "hardware/ChannelTable.h"

#include "document/XMLClasses.h"
#include "hardware/SerialSensors.h"
#include "platform/Numbers.h"
#include "settings/Configuration.h"

#include <cmath>
#include <limits>

namespace tavilo::hardware {

using namespace document;

// The division comes first, so each range has a whole width: with 3 processes it is 26 indices,
// process 2 gets offset 26, and its first row takes index 27.
int dataIndexOffset(int nbProcess, int numProcess)
{
    if (nbProcess < 1) {
        throw Error(QStringLiteral("Le nombre de processus (NbProcess = %1) doit être au moins 1 : "
                                   "les indices de données des canaux ne peuvent pas être calculés.")
                        .arg(nbProcess));
    }
    if (numProcess < 1) {
        throw Error(QStringLiteral("Le numéro de processus (NumProcess = %1) doit être au moins 1 : "
                                   "les indices de données des canaux ne peuvent pas être calculés.")
                        .arg(numProcess));
    }
    return (80 / nbProcess) * (numProcess - 1);
}

int channelPeriod(int feg, double frequency, const QString &channelName)
{
    const double ratio = feg / frequency;
    // The negated comparison also catches NaN. The range test has to precede the cast to int,
    // which is undefined for a value that does not fit.
    if (!(frequency > 0.0) || !std::isfinite(ratio)
        || std::abs(ratio) >= double(std::numeric_limits<int>::max())) {
        throw Error(QStringLiteral("La fréquence du canal \"%1\" vaut %2 Hz : elle doit être strictement "
                                   "positive pour que la période du canal puisse être calculée.")
                        .arg(channelName, platform::formatReal(frequency)));
    }
    // Halves go to the even neighbour: 1000 / 400 = 2.5 gives 2, 1400 / 400 = 3.5 gives 4.
    return int(platform::roundHalfEven(ratio));
}

namespace {

class TableBuilder
{
public:
    TableBuilder(const TXMLROOTType &root, int offset)
        : m_root(root)
        , m_feg(root.EXPERIENCE().FEG())
        , m_nextIndex(offset)
    {
    }

    TInfoCanaux build()
    {
        startKind(Kind::AnalogInput);
        for (const TXMLEANType c : m_root.EAN())
            addHardware(c.NOM(), c.FE(), c.NUMERO(), QStringLiteral("float"), QStringLiteral("in"),
                        c.TAILLETAMPON());
        startKind(Kind::AnalogOutput);
        for (const TXMLSANType c : m_root.SAN())
            addHardware(c.NOM(), c.FE(), c.NUMERO(), QStringLiteral("float"), QStringLiteral("out"),
                        c.TAILLETAMPON());
        startKind(Kind::DigitalInput);
        addDigital(m_root.ENUM(), QStringLiteral("in"));
        startKind(Kind::DigitalOutput);
        addDigital(m_root.SNUM(), QStringLiteral("out"));
        startKind(Kind::Internal);
        for (const TXMLCANINTType c : m_root.CANINT())
            addInternal(c);
        startKind(Kind::SerialPort);
        for (const TXMLPSERIEType c : m_root.PSERIE())
            addSerial(c);
        // A member is not moved implicitly on return; the explicit move avoids a copy and leaves
        // the builder good for a single build().
        return std::move(m_table);
    }

private:
    using Kind = TInfoCanaux::Origin::Kind;

    void startKind(Kind kind)
    {
        // Position -1 makes the first startChannel() of the kind land on 0.
        m_origin = {kind, -1, 0};
    }

    // Each channel element starts its rows; a serial sensor is known by its port.
    void startChannel(std::optional<int> port = std::nullopt)
    {
        m_origin.channel = port ? *port : m_origin.channel + 1;
        m_origin.part = 0;
    }

    void append(TInfoCanaux::Row row)
    {
        // Incremented before use, since m_nextIndex holds the last index given, or the offset
        // before the first row.
        row.dataIndex = ++m_nextIndex;
        row.origin = m_origin;
        ++m_origin.part;
        m_table.appendRow(row);
    }

    void addHardware(const QString &name, double frequency, int number, const QString &type,
                     const QString &direction, int bufferSize)
    {
        startChannel();
        TInfoCanaux::Row row;
        row.name = name;
        row.period = channelPeriod(m_feg, frequency, name);
        row.hardwareNumber = number;
        row.valueType = type;
        row.direction = direction;
        row.bufferSize = bufferSize;
        append(row);
    }

    template <class List>
    void addDigital(const List &channels, const QString &direction)
    {
        // Without digital channels the shared frequency is not even read.
        if (channels.isEmpty())
            return;
        const double frequency = m_root.CTRLESNUM().FE();
        for (const auto c : channels) {
            addHardware(c.NOM(), frequency, c.NUMERO(), QStringLiteral("int"), direction,
                        c.TAILLETAMPON());
        }
    }

    void addInternal(const TXMLCANINTType &c)
    {
        startChannel();
        const QString name = c.NOM();
        const bool pure = c.GENRE() == QLatin1String("PUR");
        TInfoCanaux::Row row;
        row.name = name;
        // A "PUR" channel has its own frequency; the others get period 1, one sample per event of
        // the loop.
        row.period = pure ? channelPeriod(m_feg, c.FENUMPAR(), name) : 1;
        row.valueType = c.FORMAT() == QLatin1String("Flottant") ? QStringLiteral("float")
                                                                : QStringLiteral("int");
        row.direction = QStringLiteral("canint");
        row.internalKind = pure ? QStringLiteral("PUR") : QStringLiteral("PARAM");
        row.propagate = !pure && c.PROPAG() == 1;
        row.bufferSize = c.TAILLETAMPON();

        const int size = c.TAILLE();
        // A size of 0 or 1 is a plain channel: one row, array flag off and array size 0.
        if (size <= 1) {
            append(row);
            return;
        }
        // The array as a whole, then each of its elements.
        row.array = true;
        row.arraySize = size;
        append(row);
        // Size 3 for "A" gives four rows, A, A[1], A[2] and A[3], each with its own data index.
        // Their array sizes read 3, 1, 2, 3, so the name or origin part 0 tells the whole array
        // from its last element.
        for (int k = 1; k <= size; ++k) {
            row.name = name + QLatin1Char('[') + QString::number(k) + QLatin1Char(']');
            row.arraySize = k;
            append(row);
        }
    }

    void addSerial(const TXMLPSERIEType &c)
    {
        const QString device = c.SYSTEME();
        // A device without derived channels adds no row and uses up no data index.
        if (!hasDerivedChannels(device))
            return;
        startChannel(c.NUMERO());
        const QString name = c.NOM();
        const bool counted = device != device::SummaGrid;
        // Rows follow the order of this list: a Polhemus with 2 sensors gives 2 x 6 + 1 = 13 rows,
        // parts 0 to 12 of the same port.
        const QList<DerivedChannel> derived =
            serialDerivedChannels(device, name, counted ? c.NBCAPTEURS() : 1);
        const int period = channelPeriod(m_feg, c.FREQUENCE(), name);
        const int bufferSize = c.TAILLETAMPON();
        for (const DerivedChannel &channel : derived) {
            TInfoCanaux::Row row;
            row.name = channel.name;
            row.period = period;
            row.valueType = channel.valueType;
            row.direction = QStringLiteral("in");
            row.serial = true;
            row.bufferSize = bufferSize;
            append(row);
        }
    }

    const TXMLROOTType &m_root;
    const int m_feg;
    int m_nextIndex;
    TInfoCanaux::Origin m_origin;
    TInfoCanaux m_table;
};

} // namespace

TInfoCanaux BuildChannelTable(const TXMLROOTType &root, const settings::Configuration &configuration)
{
    return TableBuilder(root, dataIndexOffset(configuration.NbProcess, configuration.NumProcess)).build();
}

} // namespace tavilo::hardware
