/*
 * Reads the channel lists of the document into plain structures for the monitoring, and writes new
 * calibration points back to one analog input. Inputs and outputs each form a single list, analog
 * lines first, and an OutputCommand names an output by its position there. The element index
 * restarts at 0 for each kind of channel, so it leads back to the document's own list, which is
 * what writeCalibration() expects.
 */
#include "calibration/MonitorSetup.h"

#include "document/XMLClasses.h"
#include "platform/Error.h"

namespace tavilo::calibration {

using namespace document;

quint32 MonitoredInput::bitMask() const
{
    // Input 1 gives 1, input 5 gives 16. Other numbers give 0, because shifting a 32-bit value by
    // a negative count or by 32 and more is undefined.
    return number >= 1 && number <= 32 ? 1u << (number - 1) : 0u;
}

QList<int> MonitorSetup::digitalOutputNumbers() const
{
    QList<int> numbers;
    for (const MonitoredOutput &output : outputs) {
        if (output.kind == SignalKind::Digital)
            numbers << output.number;
    }
    return numbers;
}

MonitorSetup monitorSetup(const TXMLROOTType &root)
{
    MonitorSetup setup;
    setup.singleEnded = root.CTRLEAN().SEDIFF() == QLatin1String("SE");
    // The range belongs to the controller, not to the channel: all analog inputs share one and all
    // analog outputs another.
    const AnalogRange inputRange = analogRange(root.CTRLEAN().AMPLITUDE());
    const AnalogRange outputRange = analogRange(root.CTRLSAN().AMPLITUDE());

    int element = 0;
    for (const TXMLEANType c : root.EAN()) {
        MonitoredInput input;
        input.element = element++;
        input.name = c.NOM();
        input.number = c.NUMERO();
        input.gain = c.GAIN();
        input.unit = c.UNITE();
        input.range = inputRange;
        input.calibration = {c.AMIN(), c.AMAX(), c.UMIN(), c.UMAX()};
        setup.inputs << input;
    }
    element = 0;
    for (const TXMLENUMType c : root.ENUM()) {
        MonitoredInput input;
        input.kind = SignalKind::Digital;
        input.element = element++;
        input.name = c.NOM();
        input.number = c.NUMERO();
        setup.inputs << input;
    }
    element = 0;
    for (const TXMLSANType c : root.SAN())
        setup.outputs << MonitoredOutput{SignalKind::Analog, element++, c.NOM(), c.NUMERO(), outputRange};
    element = 0;
    for (const TXMLSNUMType c : root.SNUM())
        setup.outputs << MonitoredOutput{SignalKind::Digital, element++, c.NOM(), c.NUMERO(), {}};
    return setup;
}

QString lineLabel(const QString &name, int number)
{
    return name + QStringLiteral(" - n°") + QString::number(number);
}

void writeCalibration(const TXMLROOTType &root, int element, const CalibrationPoints &points)
{
    // The comparison is exact, so 1.0 and 1.001 V are accepted. It comes before the first setter
    // so that a refusal leaves the old points whole.
    if (points.amax == points.amin) {
        throw Error(QStringLiteral("Les deux points de calibration ont la même tension (%1 V) : donnez deux "
                                   "tensions différentes pour la valeur max et la valeur min.")
                        .arg(formatAnalog(points.amin)));
    }
    TXMLEANType channel = root.EAN().Items(element);
    channel.setAMIN(points.amin);
    channel.setAMAX(points.amax);
    channel.setUMIN(points.umin);
    channel.setUMAX(points.umax);
}

} // namespace tavilo::calibration
