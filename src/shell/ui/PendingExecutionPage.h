#pragma once

#include "shell/ui/PlaceholderPage.h"
#include "shell/ui/TrialTypeChecklist.h"

namespace tavilo::shell {

// The execution page until it is built: it already receives the trial type
// that the command line asks to check, and says which one it is.
class PendingExecutionPage : public PlaceholderPage, public TrialTypeChecklist
{
    Q_OBJECT

public:
    explicit PendingExecutionPage(QWidget *parent = nullptr);

    void clearPage() override;

    void checkTrialType(int position) override;
    bool isTrialTypeChecked(int position) const override;

private:
    int m_checked = -1;
};

} // namespace tavilo::shell
