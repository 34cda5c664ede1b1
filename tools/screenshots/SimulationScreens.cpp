/*
 * Draws the simulation page by itself on the example document, in four pictures taken in sequence.
 * The shared configuration and current document are set up first, because the page reads its
 * content from them when it loads. After that the page is driven as a user would drive it, by
 * triggering its named actions and looking up its widgets by object name. Each picture depends on
 * the state left by the step before it, so the order of the calls matters.
 */
#include "Sheets.h"

#include "ScreenGrab.h"

#include "document/XMLClasses.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"
#include "simulation/SimulationRunner.h"
#include "simulation/ui/SimulFrame.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

namespace tavilo::screenshots {

namespace {

// The page's charts gather their redraws: let them run longer than a dialog.
void save(QWidget *widget, const QString &directory, const QString &name)
{
    settle();
    saveGrab(widget, directory, name);
}

QAction *action(QWidget *frame, const char *name)
{
    return frame->findChild<QAction *>(QLatin1String(name));
}

// The example's "Test" lasts 1000 s instead of 3, so that it is still
// running when drawn.
void lengthenTest()
{
    // Every function using "Duree" in every trial type is changed, not only those of "Test". The
    // first parameter must exist, as it is written without a check.
    for (document::TXMLSTType trialType : shell::currentDocument().root().ST()) {
        for (document::TXMLBLOCType block : trialType.BLOC()) {
            for (document::TXMLFONCTIONType function : block.FONCTION()) {
                if (function.FICHIER() == QLatin1String("Duree"))
                    function.PARAM().Items(0).setNOM(QStringLiteral("1000"));
            }
        }
    }
}

} // namespace

void saveSimulationSheet(const QString &directory)
{
    QDir().mkpath(directory);
    // Declared before the page, so the folder is deleted only after the page has been destroyed.
    QTemporaryDir work;
    shell::Configuration &c = shell::programConfiguration();
    c.RepRacine = QStringLiteral(TAVILO_RESOURCE_DIR "/");
    c.RepFichiersInf = QStringLiteral(TAVILO_RESOURCE_DIR "/Fonctions/Inf/");
    c.RepManips = work.path() + QLatin1Char('/');
    shell::currentDocument().load(QStringLiteral(TAVILO_RESOURCE_DIR "/Exemples/Reaction.tvl"));
    lengthenTest();

    simulation::SimulFrame frame;
    frame.resize(1100, 700);
    frame.show();
    frame.loadFromDocument();
    auto *channels = frame.findChild<QListWidget *>(QStringLiteral("GraphCheckListBox"));
    // Ticks rows 0, 3, 6 and so on, giving a spread of channels: with 8 rows, three graphs.
    for (int i = 0; i < channels->count(); ++i) {
        if (i % 3 == 0)
            channels->item(i)->setCheckState(Qt::Checked);
    }
    frame.findChild<QComboBox *>(QStringLiteral("STCombobox"))->setCurrentText(QStringLiteral("Test"));

    action(&frame, "ReinitAction")->trigger();
    save(&frame, directory, QStringLiteral("simulation-1-prete"));

    action(&frame, "LancerSimulationAction")->trigger();
    // At most 20 rounds, so 500 ms of sleep plus the settling. The loop ends sooner if the runner
    // goes away or has done 200000 steps.
    for (int i = 0; i < 20 && frame.runner() && frame.runner()->stepCount() < 200000; ++i) {
        QThread::msleep(25);
        settle(10);
    }
    save(&frame, directory, QStringLiteral("simulation-2-en-cours"));
    action(&frame, "ArreterSimulationAction")->trigger();

    // A function library whose GainOffset writes broken Pascal.
    QDir().mkpath(work.filePath(QStringLiteral("Inf")));
    // The whole library is copied, since the configuration names a single folder for all
    // functions. The loop takes its source from RepFichiersInf, which is why that path is switched
    // only afterwards.
    for (const QString &name : QDir(c.RepFichiersInf).entryList(QDir::Files))
        QFile::copy(c.RepFichiersInf + name, work.filePath(QStringLiteral("Inf/") + name));
    QFile broken(work.filePath(QStringLiteral("Inf/GainOffset.pnf")));
    broken.remove();
    // The multiplication has no right-hand operand, which is a syntax error in Pascal.
    if (broken.open(QIODevice::WriteOnly))
        broken.write("[CONFIG]\nCODE=1\n\n[CODE]\nC1=XX_SORTIE1_XX := XX_ENTREE1_XX * ;\n");
    broken.close();
    c.RepFichiersInf = work.filePath(QStringLiteral("Inf/"));
    action(&frame, "ReinitAction")->trigger();
    save(&frame, directory, QStringLiteral("simulation-3-erreur"));
    frame.findChild<QTabBar *>(QStringLiteral("TabSet1"))->setCurrentIndex(0);
    save(&frame, directory, QStringLiteral("simulation-4-erreur-canaux"));
}

} // namespace tavilo::screenshots
