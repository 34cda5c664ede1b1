#pragma once

#include "hardware/ChannelSettings.h"

#include <optional>

namespace tavilo::document {
class TXMLROOTType;
}

namespace tavilo::hardware {

// "Appliquer" of a serial port (1 or 2): the settings are checked first;
// then the port's element, if any, is replaced by a new one carrying every
// setting and a buffer size of 1000, and the sensor is renamed in every
// trial type from its former name (empty for a port not used before) to the
// new one with the new device type, so that every derived channel name
// follows. Throws tavilo::Error for invalid settings, with the document
// unchanged.
void applySerialPort(const document::TXMLROOTType &root, int port, const SerialPortSettings &settings);

// The port is no longer used: its element is deleted and every reference to
// its derived channels is removed from the trial types. Nothing happens for
// a port the document does not use.
void releaseSerialPort(const document::TXMLROOTType &root, int port);

// The settings stored for a port, when the document uses it.
std::optional<SerialPortSettings> serialPortSettings(const document::TXMLROOTType &root, int port);

} // namespace tavilo::hardware
