#pragma once

#include "codegen/GeneratedCode.h"

namespace tavilo::codegen {

// The ADbasic code that sends each output channel of a "Transfert" function
// to the PC: one FIFO array DATA_i per channel (i its data index), filled
// once per period, and the counter PAR_i of the buffers found full and
// emptied. Empty outputs are skipped; an output missing from the table is
// an error.
void appendTransferCode(const FunctionBindings &function, const hardware::TInfoCanaux &table,
                        SectionLines &adbasic);

// Recording, display and graphs can only use channels that the trial type
// transfers or plays from a stimulus: everything else is removed from the
// trial type holding `function` (nothing happens outside a trial type). A
// graph goes only when this removed its last curve; a graph that had no
// curve yet is the user's and stays.
void pruneTrialTypeToTransfers(const document::TXMLFONCTIONType &function);

// The ADbasic code of a "Transfert_Ice" function: its outputs are sent, at
// the frequency of the ICE unit on the serial port named by its first
// parameter, through Call_ConvIEEE754SendICE; the line that ends a message
// depends on `systemType`. A port that is not a number or not an ICE port of
// the document, a zero frequency or an unknown system type is an error naming
// the function.
void appendIceTransferCode(const document::TXMLFONCTIONType &element, const FunctionBindings &function,
                           const hardware::TInfoCanaux &table, const QString &systemType,
                           SectionLines &adbasic);

} // namespace tavilo::codegen
