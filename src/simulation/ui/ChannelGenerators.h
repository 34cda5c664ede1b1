#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QListWidget;
class QListWidgetItem;
class QMenu;

namespace tavilo::simulation {

class SimulationRunner;
class TGenerator;
class TGeneratorForm;

// The signal generators of the simulation page's channel list: each input
// channel (direction "in") may own one. The list's pop-up menu offers
// "Utiliser le générateur" and "Generateur ..." for input channels only; a
// double click on an input opens its generator too. A used generator feeds
// its channel in the runner in place of the value grid's value.
class ChannelGenerators : public QObject
{
    Q_OBJECT

public:
    // What a new generator takes from the channel's row of a fresh channel
    // table; nullopt when the channel is not an input ("in").
    struct InputChannel
    {
        int feg = 1;
        int period = 1;
        bool wholeNumbers = false; // value type other than "float"
    };
    using Lookup = std::function<std::optional<InputChannel>(const QString &name)>;

    ChannelGenerators(QListWidget *channels, Lookup lookup, QWidget *page);
    ~ChannelGenerators() override;

    // The generator of `channel`, created first when it has none; nullptr
    // for a channel that is not an input.
    TGenerator *generatorFor(const QString &channel);
    TGenerator *generator(const QString &channel) const;
    // "Generateur ...": the window on the channel's generator.
    void openGenerator(const QString &channel);
    // "Utiliser le générateur": creates the generator when there is none,
    // then sets its use flag.
    void setUsed(const QString &channel, bool used);

    // A refresh from the document: generators of channels that left the
    // table (or are no longer inputs) go, the others take their channel's
    // timing.
    void refresh();
    // Every generator goes (the page is cleared), each emptied first.
    void removeAll();

    // The runner the used generators feed (nullptr: none).
    void attach(SimulationRunner *runner);

private:
    void remove(const QString &channel);
    void updateRunner(const QString &channel);
    void aboutToShowMenu();
    QString currentInput() const;

    QListWidget *m_channels;
    Lookup m_lookup;
    QWidget *m_page;
    QHash<QString, std::shared_ptr<TGenerator>> m_generators;
    QMenu *m_menu;
    QAction *m_use;
    QAction *m_open;
    TGeneratorForm *m_form = nullptr;
    QPointer<SimulationRunner> m_runner;
};

} // namespace tavilo::simulation
