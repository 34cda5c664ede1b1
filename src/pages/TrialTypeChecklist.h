#pragma once

namespace tavilo::pages {

// The execution page's list of trial types, as the command line reaches it:
// started with a document, "TEST" and k, the program checks the k-th trial
// type (0-based) of that list so that the test can be run again at once.
class TrialTypeChecklist
{
public:
    virtual ~TrialTypeChecklist() = default;

    virtual void checkTrialType(int position) = 0;
    virtual bool isTrialTypeChecked(int position) const = 0;
};

} // namespace tavilo::pages
