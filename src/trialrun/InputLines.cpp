/*
 * Finds the input behind a channel name and converts values between the channel's units and the
 * signal on its line. A channel must be in the channel table, which gives its period, and in the
 * document's EAN or ENUM list, which gives its line. quantised builds on signal: it takes the
 * volts through the converter's raw code and back to units.
 */
#include "trialrun/InputLines.h"

#include "document/XMLClasses.h"
#include "hardware/InfoCanaux.h"

namespace tavilo::trialrun {

namespace {

// The routine files' Tavi_Echelle: x taken in [x1, x2] brought to [y1, y2].
double scale(double x, double x1, double x2, double y1, double y2)
{
    // An empty source range gives y1 instead of dividing by zero. Values outside the range are
    // extrapolated, not clamped: 25 in [0, 100] brought to [-5, 5] gives -2.5, and 110 gives 6.
    return x2 == x1 ? y1 : y1 + (x - x1) * (y2 - y1) / (x2 - x1);
}

} // namespace

double InputLine::signal(double units) const
{
    if (kind == Kind::Digital)
        return units;
    return scale(units, umin, umax, amin, amax);
}

double InputLine::quantised(double units, const adwin::AnalogRange &range) const
{
    if (kind == Kind::Digital)
        return units >= 1.0 ? 1.0 : 0.0;
    const int raw = adwin::voltsToRaw(signal(units), gain, range);
    return scale(adwin::rawToVolts(raw, gain, range), amin, amax, umin, umax);
}

std::optional<InputLine> inputLine(const document::TXMLROOTType &root, const hardware::TInfoCanaux &table,
                                   const QString &channel)
{
    using hardware::TInfoCanaux;
    const int row = table.indexOf(channel);
    if (row < 0)
        return std::nullopt;
    InputLine input;
    input.channel = channel;
    input.period = table.cell(TInfoCanaux::Period, row).toInt();
    for (const document::TXMLEANType c : root.EAN()) {
        if (c.NOM() == channel) {
            input.line = c.NUMERO();
            input.gain = c.GAIN() >= 1 ? c.GAIN() : 1;
            input.amin = c.AMIN();
            input.amax = c.AMAX();
            input.umin = c.UMIN();
            input.umax = c.UMAX();
            return input;
        }
    }
    for (const document::TXMLENUMType c : root.ENUM()) {
        if (c.NOM() == channel) {
            // Gain and calibration keep their defaults, as signal and quantised return before
            // using them for a digital input.
            input.kind = InputLine::Kind::Digital;
            input.line = c.NUMERO();
            return input;
        }
    }
    return std::nullopt;
}

} // namespace tavilo::trialrun
