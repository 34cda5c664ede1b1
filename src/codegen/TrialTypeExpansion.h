#pragma once

#include "codegen/FunctionCode.h"

namespace tavilo::codegen {

struct ExpansionCounts
{
    int blocks = 0;
    int functions = 0;
};

// Expands again the code of every block (ExpandBlockCode) and every
// function (ExpandFunctionCode, with its function number) of the trial
// type, in document order, nested blocks included. The first failure stops
// the walk; what was expanded before it stays.
ExpansionCounts expandTrialType(document::TXMLSTType trialType, const ExpansionSettings &settings,
                                const hardware::TInfoCanaux &table, DescriptionCache &cache);

// The same for every trial type of the document.
ExpansionCounts expandAllTrialTypes(const document::TXMLROOTType &root, const ExpansionSettings &settings,
                                    const hardware::TInfoCanaux &table, DescriptionCache &cache);

} // namespace tavilo::codegen
