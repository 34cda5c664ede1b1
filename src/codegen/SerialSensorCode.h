#pragma once

namespace tavilo::document {
class TXMLPSERIEType;
}

namespace tavilo::codegen {

struct AssemblyContext;

// The code one serial (or CAN) port adds to the program being assembled:
// the port set-up, the sensor's start-up commands, the per-event reading
// that fills the sensor's channels and raises their "Nouveau_" flags, the
// time stamp, the stop command and the subroutines the sensor needs.
// Called for each PSERIE in document order. Throws tavilo::Error for a port
// setting that has no code (parity, stop bits, handshake) or a frequency
// that gives no period.
void AddSerialSensorCode(const document::TXMLPSERIEType &port, AssemblyContext &context);

} // namespace tavilo::codegen
