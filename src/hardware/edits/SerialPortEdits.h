#pragma once

#include "hardware/ChannelSettings.h"

namespace tavilo::document {
class TXMLROOTType;
}

namespace tavilo::settings {
struct Configuration;
}

namespace tavilo::edits {

// "Appliquer" of a serial port (1 or 2): the settings are checked first;
// then the port's element, if any, is replaced by a new one carrying every
// setting and a buffer size of 1000, and the sensor is renamed in every
// trial type from its former name (empty for a port not used before) to the
// new one with the new device type, so that every derived channel name
// follows. Throws tavilo::Error for invalid settings, with the document
// unchanged. The table and the code follow `configuration`. Like every
// channel change, all-or-nothing: a failure of the code expansion leaves the
// document as it was.
void applySerialPort(const document::TXMLROOTType &root, int port, const hardware::SerialPortSettings &settings,
                     const settings::Configuration &configuration);

// The port is no longer used: its element is deleted and every reference to
// its derived channels is removed from the trial types. Nothing happens for
// a port the document does not use.
void releaseSerialPort(const document::TXMLROOTType &root, int port, const settings::Configuration &configuration);

} // namespace tavilo::edits
