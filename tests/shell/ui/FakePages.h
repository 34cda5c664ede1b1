#pragma once

// Pages that count what the main window asks of them.

#include "pages/DescriptionHooks.h"
#include "pages/DocumentPage.h"
#include "shell/ui/ProgramPages.h"

#include <QMenu>
#include <QWidget>

namespace tavilo::test {

class FakePage : public QWidget, public pages::DocumentPage
{
public:
    using QWidget::QWidget;
    void loadFromDocument() override { ++loads; }
    void clearPage() override { ++clears; }
    void refreshOnShow() override { ++shows; }
    void refreshHeadings() override { ++headings; }
    void programClosing() override { ++closings; }

    int loads = 0, clears = 0, shows = 0, headings = 0, closings = 0;
};

class FakeDescription : public FakePage, public pages::DescriptionHooks
{
public:
    explicit FakeDescription(QWidget *parent)
        : FakePage(parent)
        , menu(new QMenu(QStringLiteral("O&utils"), this))
    {
    }
    QMenu *toolsMenu() override { return menu; }
    void rebuildPopupMenus() override { ++rebuilds; }
    void scrollFunctionArea(int pixels) override { scrolled << pixels; }

    QMenu *menu;
    int rebuilds = 0;
    // Keeps each amount in call order, so a test can check the values as well as the number of
    // calls.
    QList<int> scrolled;
};

// Every frame a fake; the created ones are kept for the test to look at.
struct FakeFrames
{
    // The lambdas hold this and the addresses of its members, so this object must stay alive and
    // in place while the factories can still be called.
    shell::PageFactories factories()
    {
        shell::PageFactories f;
        const auto fake = [this](FakePage **slot) {
            return [this, slot](QWidget *parent) {
                *slot = new FakePage(parent);
                return static_cast<QWidget *>(*slot);
            };
        };
        f.generalParameters = fake(&generalParameters);
        f.hardware = fake(&hardware);
        f.description = [this](QWidget *parent) {
            description = new FakeDescription(parent);
            return static_cast<QWidget *>(description);
        };
        f.organisation = fake(&organisation);
        f.simulation = fake(&simulation);
        f.executionOptions = fake(&executionOptions);
        f.execution = fake(&execution);
        f.inspection = fake(&inspection);
        return f;
    }

    // Not owned here: a parent widget deletes its page, and the pointer then dangles.
    FakePage *generalParameters = nullptr, *hardware = nullptr, *organisation = nullptr,
             *simulation = nullptr, *executionOptions = nullptr, *execution = nullptr,
             *inspection = nullptr;
    FakeDescription *description = nullptr;
};

} // namespace tavilo::test
