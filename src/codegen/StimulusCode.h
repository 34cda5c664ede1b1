#pragma once

#include "codegen/GeneratedCode.h"

namespace tavilo::codegen {

// The code of a stimulus function numbered `number`: the PC fills one FIFO
// per output, which the real-time program reads at the output's period
// (ADbasic); the simulation reads the stimulus file through TStimuli
// (Pascal). Empty outputs are skipped; an output missing from the table is
// an error.
void appendStimulusCode(const FunctionBindings &function, qint64 number,
                        const hardware::TInfoCanaux &table, GeneratedCode &code);

} // namespace tavilo::codegen
