#pragma once

#include "hardware/InfoCanaux.h"

namespace tavilo::document {
class TXMLROOTType;
}

namespace tavilo::settings {
struct Configuration;
}

namespace tavilo::hardware {

// Several real-time processes share the DATA_ and PAR_ arrays of one ADwin
// system; each takes its own range of data indices, (80 div NbProcess) wide.
// The first row of a table takes this offset plus 1. Throws for a process
// count below 1 or a process number below 1.
int dataIndexOffset(int nbProcess, int numProcess);

// A new snapshot of every channel of the document, with the data indices of
// the process the configuration names (NbProcess, NumProcess); the caller
// owns it. Throws for a bad process or a channel frequency that gives no
// period.
TInfoCanaux BuildChannelTable(const document::TXMLROOTType &root,
                              const settings::Configuration &configuration);

// Round(feg / frequency), halves to even: the number of events of the
// real-time loop between two samples of a channel. A frequency that is not
// strictly positive, or so small that the period overflows, is reported
// with the channel's name.
int channelPeriod(int feg, double frequency, const QString &channelName);

} // namespace tavilo::hardware
