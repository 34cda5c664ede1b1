/*
 * Draws the hardware page into pictures: one for each of its five tabs, then the channel dialogs.
 * The general parameters and the hardware frame are stacked in a splitter, filled from the current
 * document and given a selection before the tabs are saved. The dialogs are opened through the
 * channel editor's own add and modify calls, with a runner installed first that saves each dialog
 * instead of waiting for a user.
 */
#include "Sheets.h"

#include "ScreenGrab.h"

#include "document/XMLClasses.h"
#include "hardware/ui/ChannelEditor.h"
#include "hardware/ui/ChannelGrid.h"
#include "hardware/ui/ChannelListPanel.h"
#include "hardware/ui/ConfigHardFrame.h"
#include "hardware/ui/InternalChannelDialog.h"
#include "hardware/ui/ParamGeneFrame.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QSplitter>
#include <QTabWidget>
#include <QTextStream>

namespace tavilo::screenshots {

using namespace hardware;

namespace {

ChannelEditor *channelEditor(const QWidget *hardware)
{
    return hardware->findChild<ChannelEditor *>();
}

QTabWidget *tabs(const QWidget *hardware)
{
    return hardware->findChild<QTabWidget *>(QStringLiteral("PageControl"));
}

ChannelListPanel *channelList(const QWidget *hardware, ChannelKind kind)
{
    for (ChannelListPanel *list : hardware->findChildren<ChannelListPanel *>()) {
        if (list->kind() == kind)
            return list;
    }
    // qFatal ends the program, so no return is needed after the loop and callers may use the
    // result without a null check.
    qFatal("no channel list of kind %d", int(kind));
}

} // namespace

void saveHardwareSheet(const QString &directory, const QString &documentPath)
{
    QDir().mkpath(directory);
    shell::programConfiguration().ShowAlphaBlending = false;
    shell::currentDocument().load(documentPath);

    QSplitter window(Qt::Vertical);
    // Both frames are children of the splitter, which deletes them when it goes out of scope.
    auto *general = new ParamGeneFrame(&window);
    auto *hardware = new ConfigHardFrame(&window);
    window.addWidget(general);
    window.addWidget(hardware);
    window.setStretchFactor(1, 1);
    window.resize(1100, 720);
    window.show();
    general->loadFromDocument();
    hardware->loadFromDocument();
    // The upper pane gets its preferred height and the lower one the rest: a hint of 200 in a
    // window 720 high gives 200 and 520.
    window.setSizes({general->sizeHint().height(), window.height() - general->sizeHint().height()});
    // The second channel of each kind selected, to show the selection colour.
    for (const ChannelKind kind : {ChannelKind::AnalogInput, ChannelKind::AnalogOutput, ChannelKind::DigitalInput,
                                   ChannelKind::DigitalOutput, ChannelKind::Internal})
        channelList(hardware, kind)->grid()->selectChannel(1);

    // File names by tab index: the order must follow that of the tabs, and the loop below relies
    // on there being five.
    const char *tabNames[] = {"onglet-1-entrees-analogiques", "onglet-2-sorties-analogiques",
                              "onglet-3-numeriques", "onglet-4-ports-series", "onglet-5-canaux-internes"};
    for (int tab = 0; tab < 5; ++tab) {
        tabs(hardware)->setCurrentIndex(tab);
        saveGrab(&window, directory, QLatin1String(tabNames[tab]));
    }

    // Each dialog as "Ajouter ..." opens it, then the first internal
    // channel as a double click opens it.
    QString name;
    // Stands in for a blocking exec(): the dialog is shown, saved and hidden, then reported as
    // cancelled. The lambda holds `name` by reference, so each call that opens a dialog must be
    // preceded by setting it.
    channelEditor(hardware)->setDialogRunner([&](QDialog &dialog) {
        dialog.show();
        saveGrab(&dialog, directory, name);
        dialog.hide();
        return int(QDialog::Rejected);
    });
    const struct { ChannelKind kind; const char *name; } kinds[] = {
        {ChannelKind::AnalogInput, "dialogue-entree-analogique"},
        {ChannelKind::AnalogOutput, "dialogue-sortie-analogique"},
        {ChannelKind::DigitalInput, "dialogue-entree-numerique"},
        {ChannelKind::DigitalOutput, "dialogue-sortie-numerique"},
        {ChannelKind::Internal, "dialogue-canal-interne"},
    };
    for (const auto &kind : kinds) {
        name = QLatin1String(kind.name);
        channelEditor(hardware)->addChannel(kind.kind);
    }
    // Channel 0 exists only when the document has an internal channel.
    if (shell::currentDocument().root().CANINT().Count() > 0) {
        name = QStringLiteral("dialogue-canal-interne-modification");
        channelEditor(hardware)->modifyChannel(ChannelKind::Internal, 0);
    }
}

} // namespace tavilo::screenshots
