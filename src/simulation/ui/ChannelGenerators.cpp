/*
 * Keeps one signal generator per input channel and ties together the channel list, the generator
 * window and the runner. A menu choice or double click leads to generatorFor(), which creates the
 * generator on first use; updateRunner() then gives it to the runner if it is marked as used, or
 * withdraws it. The lookup is asked again each time, so it alone decides what counts as an input.
 * Generators are shared with the runner, but the window holds a plain pointer and must be told
 * before one goes.
 */
#include "simulation/ui/ChannelGenerators.h"

#include "simulation/GeneratorClass.h"
#include "simulation/SimulationRunner.h"
#include "simulation/ui/GeneratorForm.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>

namespace tavilo::simulation {

ChannelGenerators::ChannelGenerators(QListWidget *channels, Lookup lookup, QWidget *page)
    : QObject(page)
    , m_channels(channels)
    , m_lookup(std::move(lookup))
    , m_page(page)
    , m_menu(new QMenu(page))
{
    m_menu->setObjectName(QStringLiteral("GeneratorMenu"));
    m_use = m_menu->addAction(QStringLiteral("Utiliser le générateur"));
    m_use->setObjectName(QStringLiteral("UtiliserGenerateurAction"));
    m_use->setCheckable(true);
    m_open = m_menu->addAction(QStringLiteral("Generateur ..."));
    m_open->setObjectName(QStringLiteral("GenerateurAction"));
    connect(m_menu, &QMenu::aboutToShow, this, &ChannelGenerators::aboutToShowMenu);
    // triggered() comes from the user's choice and not from setChecked(), so aboutToShowMenu() can
    // set the tick without calling setUsed() back.
    connect(m_use, &QAction::triggered, this, [this](bool checked) {
        const QString channel = currentInput();
        if (!channel.isEmpty())
            setUsed(channel, checked);
    });
    connect(m_open, &QAction::triggered, this, [this] {
        const QString channel = currentInput();
        if (!channel.isEmpty())
            openGenerator(channel);
    });

    m_channels->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_channels, &QListWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // Both actions work on the current item, so the item under the pointer becomes current
        // first. A click on empty space keeps the previous one.
        if (QListWidgetItem *item = m_channels->itemAt(at))
            m_channels->setCurrentItem(item);
        m_menu->popup(m_channels->viewport()->mapToGlobal(at));
    });
    connect(m_channels, &QListWidget::currentItemChanged, this, &ChannelGenerators::aboutToShowMenu);
    connect(m_channels, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        if (m_lookup(item->text()))
            openGenerator(item->text());
    });
    aboutToShowMenu();
}

// The generators are shared with the runner, which may outlive the page's
// widgets for a moment: nothing here touches them when the page goes.
ChannelGenerators::~ChannelGenerators() = default;

// Empty when no item is current or the current one is not an input, which callers take as "nothing
// to do".
QString ChannelGenerators::currentInput() const
{
    const QListWidgetItem *item = m_channels->currentItem();
    return item && m_lookup(item->text()) ? item->text() : QString();
}

void ChannelGenerators::aboutToShowMenu()
{
    const QString channel = currentInput();
    m_use->setEnabled(!channel.isEmpty());
    m_open->setEnabled(!channel.isEmpty());
    // Looks the generator up without creating it: moving through the list must not give every
    // input a generator.
    const TGenerator *owned = channel.isEmpty() ? nullptr : generator(channel);
    m_use->setChecked(owned && owned->isUsed());
}

TGenerator *ChannelGenerators::generator(const QString &channel) const
{
    const auto it = m_generators.constFind(channel);
    return it == m_generators.constEnd() ? nullptr : it->get();
}

TGenerator *ChannelGenerators::generatorFor(const QString &channel)
{
    if (TGenerator *owned = generator(channel))
        return owned;
    const std::optional<InputChannel> input = m_lookup(channel);
    if (!input)
        return nullptr;
    auto created = std::make_shared<TGenerator>(channel, input->feg, input->period, input->wholeNumbers);
    m_generators.insert(channel, created);
    updateRunner(channel);
    aboutToShowMenu();
    return created.get();
}

void ChannelGenerators::openGenerator(const QString &channel)
{
    TGenerator *owned = generatorFor(channel);
    if (!owned)
        return;
    if (!m_form)
        m_form = new TGeneratorForm(m_page);
    m_form->showFor(owned);
}

void ChannelGenerators::setUsed(const QString &channel, bool used)
{
    if (TGenerator *owned = generatorFor(channel)) {
        owned->setUsed(used);
        updateRunner(channel);
    }
    aboutToShowMenu();
}

// Passing nullptr for an unused generator gives the channel back to the value grid. Without a
// runner nothing is sent; attach() catches up later.
void ChannelGenerators::updateRunner(const QString &channel)
{
    if (!m_runner)
        return;
    const std::shared_ptr<TGenerator> owned = m_generators.value(channel);
    m_runner->setInputSource(channel, owned && owned->isUsed() ? owned : nullptr);
}

void ChannelGenerators::refresh()
{
    // keys() returns a separate list, so remove() can take entries out of the hash during the
    // loop.
    for (const QString &channel : m_generators.keys()) {
        const std::optional<InputChannel> input = m_lookup(channel);
        if (!input)
            remove(channel);
        else
            m_generators.value(channel)->setTiming(input->feg, input->period);
    }
    aboutToShowMenu();
}

void ChannelGenerators::remove(const QString &channel)
{
    // The local pointer keeps the generator alive until the end, after its entry has left the
    // hash. The window and the runner let go of it before it is emptied.
    const std::shared_ptr<TGenerator> owned = m_generators.take(channel);
    if (!owned)
        return;
    if (m_form)
        m_form->forget(owned.get());
    if (m_runner)
        m_runner->setInputSource(channel, nullptr);
    owned->clear();
}

void ChannelGenerators::removeAll()
{
    for (const QString &channel : m_generators.keys())
        remove(channel);
    aboutToShowMenu();
}

// Use flags set while no runner was attached were not sent, so each generator is offered again to
// the new one.
void ChannelGenerators::attach(SimulationRunner *runner)
{
    m_runner = runner;
    for (const QString &channel : m_generators.keys())
        updateRunner(channel);
}

} // namespace tavilo::simulation
