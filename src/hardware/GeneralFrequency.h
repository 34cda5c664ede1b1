#pragma once

#include <QString>

namespace tavilo::document {
class TXMLROOTType;
}

namespace tavilo::hardware {

// Applies a new general sampling frequency FEG: every analog channel, the
// shared digital frequency and every "PUR" internal channel keeps its ratio
// to FEG (k = Round(old FEG / frequency), new frequency = new FEG / k).
// Parameters and serial sensors keep their values; the trial types are not
// expanded again. Returns false, changing nothing, when the frequency is
// the current one.
//
// Throws tavilo::Error, with nothing written, for a frequency that is not
// strictly positive and for a channel whose frequency gives no ratio (zero,
// or above twice FEG).
bool applyGeneralFrequency(const document::TXMLROOTType &root, int newFeg);

// The text of the frequency field: its integer value; an empty field, zero
// or a text that is not a whole number is refused with a clear message.
int parseGeneralFrequency(const QString &text);

} // namespace tavilo::hardware
