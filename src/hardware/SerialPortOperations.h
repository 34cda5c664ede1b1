#pragma once

#include "document/XMLClasses.h"
#include "hardware/ChannelSettings.h"

#include <optional>

namespace tavilo::hardware {

// The serial ports (1 and 2) as the document stores them. Applying and
// releasing a port renames its sensor in the trial types, which lives above
// the code expansion (hardware/edits/SerialPortEdits.h).

// Throws tavilo::Error for a port other than 1 and 2.
void requireSerialPort(int port);

// The element of the port, when the document uses it.
std::optional<document::TXMLPSERIEType> serialPortElement(const document::TXMLROOTType &root, int port);

// The settings stored for a port, when the document uses it.
std::optional<SerialPortSettings> serialPortSettings(const document::TXMLROOTType &root, int port);

} // namespace tavilo::hardware
