/*
 * Lets the user edit the program configuration held in memory and save it on request. The
 * constructor builds the rows, showEvent fills them from programConfiguration(), and
 * copyControlsToConfiguration carries them back; apply() makes that copy and then calls
 * saveOptions. Clicking a check box or choosing a directory also copies at once, but without
 * saving. While the controls are being filled, m_loading keeps their change signals from enabling
 * the "Appliquer" button.
 */
#include "shell/ui/OptionsForm.h"

#include "pages/HelpPages.h"
#include "pages/UserPrompts.h"
#include "platform/Error.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "shell/Configuration.h"
#include "shell/ui/HelpForm.h"
#include "shell/ui/HelpView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavilo::shell {

namespace {

// These texts are themselves the configured values: loading looks them up with findText and
// copyText stores the selected one. Changing a spelling here means that a configuration holding
// the old one shows no selection.
const QStringList kAppPriorities = {QStringLiteral("Idle"), QStringLiteral("Normal"),
                                    QStringLiteral("High"), QStringLiteral("Realtime")};
const QStringList kThreadPriorities = {QStringLiteral("Idle"),   QStringLiteral("Lowest"),
                                       QStringLiteral("Lower"),  QStringLiteral("Normal"),
                                       QStringLiteral("Higher"), QStringLiteral("Highest"),
                                       QStringLiteral("TimeCritical")};
const QStringList kSystems = {QStringLiteral("ADWINGOLD"), QStringLiteral("ADWINGOLD II"),
                              QStringLiteral("ADWINPRO"), QStringLiteral("ADWINPRO II"),
                              QStringLiteral("ADWINPRO II Old Cards")};
// Consecutive numbers from 1, because loading and copying convert between number and position by
// arithmetic: position 0 stands for 1, position 8 for 9.
const QStringList kProcessNumbers = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                     QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                                     QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")};

// A list shows a value it does not hold as no selection; copying such a list
// back keeps the configured value rather than inventing one.
void copyText(const QComboBox *list, QString &value)
{
    if (list->currentIndex() >= 0)
        value = list->currentText();
}

void copyPosition(const QComboBox *list, int &value, int first)
{
    // `first` is the value of position 0. With 1, position 2 stores 3; with 4, as for the ADBasic
    // version, position 1 stores 5.
    if (list->currentIndex() >= 0)
        value = list->currentIndex() + first;
}

QString directoryText(const QLineEdit *field)
{
    return platform::withTrailingSeparator(field->text().trimmed());
}

} // namespace

TOptionsForm::TOptionsForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(QStringLiteral("Options de configuration"));

    m_apply = new QPushButton(QStringLiteral("Appliquer"), this);
    m_apply->setObjectName(QStringLiteral("AppliquerButton"));
    auto *close = new QPushButton(QStringLiteral("Fermer"), this);
    connect(m_apply, &QPushButton::clicked, this, &TOptionsForm::apply);
    // Closing neither copies nor saves. Text typed but not copied by then is replaced at the next
    // showing, when the controls are loaded again.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // The dialog is modal: its help opens in a window of its own, over it.
    QToolButton *help = pages::makeHelpButton(this);
    connect(help, &QToolButton::clicked, this, [this] {
        // Created at the first request and kept for later ones; the dialog is its parent, so it
        // goes away with the dialog.
        if (!m_help) {
            m_help = new THelpForm(this);
            m_help->setObjectName(QStringLiteral("OptionsHelpForm"));
        }
        m_help->view()->showPage(pages::HelpConfiguration);
        m_help->show();
        m_help->raise();
    });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(m_apply);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildDirectories());
    layout->addWidget(buildSystem());
    // Built even though it stays hidden, because loading and copying go through its controls.
    QGroupBox *network = buildNetwork();
    layout->addWidget(network);
    // The network settings are kept with the others but not offered here.
    network->hide();
    layout->addLayout(buttons);
    m_apply->setEnabled(false);
}

QLineEdit *TOptionsForm::addDirectoryRow(QGridLayout *grid, int row, const QString &label,
                                         const char *key, bool readOnly)
{
    auto *field = new QLineEdit(this);
    // The key gives the object names of the row: "RepRacine" makes "RepRacineEdit" and
    // "RepRacineButton".
    field->setObjectName(QLatin1String(key) + QStringLiteral("Edit"));
    // Read-only stops typing, not setText, so loading and the "..." button still fill the field.
    field->setReadOnly(readOnly);
    if (readOnly) {
        // Chosen with "..." only: the field looks like a label, not like
        // something to type into.
        QPalette colours = field->palette();
        colours.setColor(QPalette::Base, colours.color(QPalette::Window));
        field->setPalette(colours);
        // A click can still focus the field, to select and copy its text, but the Tab key passes
        // over it.
        field->setFocusPolicy(Qt::ClickFocus);
        field->setToolTip(QStringLiteral("Choisissez le répertoire avec le bouton « ... »"));
    }
    field->setMinimumWidth(360);
    auto *browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    browse->setObjectName(QLatin1String(key) + QStringLiteral("Button"));
    grid->addWidget(new QLabel(label, this), row, 0);
    grid->addWidget(field, row, 1);
    grid->addWidget(browse, row, 2);
    // textChanged also fires when the program sets the text, which is why changed() checks
    // m_loading.
    connect(field, &QLineEdit::textChanged, this, &TOptionsForm::changed);
    // The pointer is captured by value, since the local variable is gone by the time the button is
    // clicked.
    connect(browse, &QToolButton::clicked, this, [this, field] { chooseDirectory(field); });
    return field;
}

QComboBox *TOptionsForm::addListRow(QGridLayout *grid, int row, const QString &label, const char *key,
                                    const QStringList &items)
{
    auto *list = new QComboBox(this);
    list->setObjectName(QLatin1String(key) + QStringLiteral("Combo"));
    // Filled before the signal is connected: the first item added becomes the current one, and
    // that change must not count as an edit by the user.
    list->addItems(items);
    grid->addWidget(new QLabel(label, this), row, 0);
    grid->addWidget(list, row, 1);
    connect(list, &QComboBox::currentIndexChanged, this, &TOptionsForm::changed);
    return list;
}

QGroupBox *TOptionsForm::buildDirectories()
{
    auto *group = new QGroupBox(QStringLiteral(" Répertoires "), this);
    auto *grid = new QGridLayout(group);
    m_repRacine = addDirectoryRow(grid, 0, QStringLiteral("Répertoire racine : "), "RepRacine", false);
    m_repFonctions = addDirectoryRow(grid, 1, QStringLiteral("Répertoire fonctions : "), "RepFonctions", false);
    m_repActions = addDirectoryRow(grid, 2, QStringLiteral("Répertoire actions : "), "RepActions", false);
    m_repTraitements =
        addDirectoryRow(grid, 3, QStringLiteral("Répertoire traitements : "), "RepTraitements", false);
    m_repManips = addDirectoryRow(grid, 4, QStringLiteral("Répertoire Manips : "), "RepManips", true);
    m_repFichiersInf =
        addDirectoryRow(grid, 5, QStringLiteral("Répertoire fichiers \"inf\" : "), "RepFichiersInf", false);

    m_enregStats = new QCheckBox(QStringLiteral("Enregistrement des statistiques de débit"), group);
    m_enregStats->setObjectName(QStringLiteral("EnregStatsCheck"));
    m_showAlphaBlending = new QCheckBox(QStringLiteral("Apparition progressive des dialogues"), group);
    m_showAlphaBlending->setObjectName(QStringLiteral("ShowAlphaBlendingCheck"));
    // The check boxes span the three columns of the directory rows: label, field and button.
    grid->addWidget(m_enregStats, 6, 0, 1, 3);
    grid->addWidget(m_showAlphaBlending, 7, 0, 1, 3);
    for (QCheckBox *box : {m_enregStats, m_showAlphaBlending}) {
        // clicked fires for the user only, not for setChecked. With toggled, loadFromConfiguration
        // would trigger a copy while later controls still held old values, and overwrite the
        // configuration with them.
        connect(box, &QCheckBox::clicked, this, [this] {
            // Called first, so "Appliquer" is enabled even if the copy stops at a bad link
            // address. The copy changes the configuration in memory; saving is left to apply().
            changed();
            copyControlsToConfiguration();
        });
    }
    return group;
}

QGroupBox *TOptionsForm::buildSystem()
{
    auto *group = new QGroupBox(QStringLiteral(" ADBasic et système "), this);
    auto *grid = new QGridLayout(group);
    m_nbProcess = addListRow(grid, 0, QStringLiteral("Nombre total de process  : "), "NbProcess", kProcessNumbers);
    m_numProcess = addListRow(grid, 1, QStringLiteral("Numéro de process  : "), "NumProcess", kProcessNumbers);
    m_levelAppli = addListRow(grid, 2, QStringLiteral("Niveau de Priorité appli : "), "LevelAppli", kAppPriorities);
    m_levelRecupGene = addListRow(grid, 3, QStringLiteral("Priorité thread recup./gene. : "), "LevelRecupGene",
                                  kThreadPriorities);

    // Free text: it is checked as an integer only when the controls are copied back.
    m_linkAddress = new QLineEdit(group);
    m_linkAddress->setObjectName(QStringLiteral("LinkAddressEdit"));
    grid->addWidget(new QLabel(QStringLiteral("Adresse du lien (décimal) : "), group), 4, 0);
    grid->addWidget(m_linkAddress, 4, 1);
    connect(m_linkAddress, &QLineEdit::textChanged, this, &TOptionsForm::changed);

    m_systemType = addListRow(grid, 5, QStringLiteral("Système : "), "SystemType", kSystems);
    m_repADBasic = addDirectoryRow(grid, 6, QStringLiteral("Localisation fichier \"ADBasic\" : "), "RepADBasic", true);
    // Position 0 stands for version 4 and position 1 for version 5, so the order of the two items
    // matters.
    m_adBasicVersion = addListRow(grid, 7, QStringLiteral("Version ADBasic :"), "adBasicVersion",
                                  {QStringLiteral("<= 4"), QStringLiteral(">= 5")});
    grid->setColumnStretch(1, 1);
    return group;
}

QGroupBox *TOptionsForm::buildNetwork()
{
    auto *group = new QGroupBox(QStringLiteral(" Réseau "), this);
    group->setObjectName(QStringLiteral("NetworkGroup"));
    auto *layout = new QVBoxLayout(group);
    m_enReseau = new QCheckBox(QStringLiteral("Fonctionne en réseau"), group);
    m_enReseau->setObjectName(QStringLiteral("EnReseauCheck"));
    layout->addWidget(m_enReseau);

    // The mode, server and port controls share one parent widget, so a single setEnabled switches
    // them together.
    m_networkPanel = new QWidget(group);
    auto *grid = new QGridLayout(m_networkPanel);
    m_mode = new QComboBox(m_networkPanel);
    m_mode->addItems({QStringLiteral("Client"), QStringLiteral("Serveur")});
    m_ipServeur = new QLineEdit(m_networkPanel);
    m_port = new QLineEdit(m_networkPanel);
    grid->addWidget(new QLabel(QStringLiteral("Mode :"), m_networkPanel), 0, 0);
    grid->addWidget(m_mode, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("IP serveur :"), m_networkPanel), 1, 0);
    grid->addWidget(m_ipServeur, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Port :"), m_networkPanel), 2, 0);
    grid->addWidget(m_port, 2, 1);
    layout->addWidget(m_networkPanel);

    auto *priority = new QGridLayout;
    // Placed outside the panel: this priority stays enabled, loaded and copied whether the network
    // is on or off.
    m_levelAfficher = addListRow(priority, 0, QStringLiteral("Priorité thread affichage : "), "LevelAfficher",
                                 kThreadPriorities);
    layout->addLayout(priority);

    connect(m_mode, &QComboBox::currentIndexChanged, this, &TOptionsForm::changed);
    connect(m_ipServeur, &QLineEdit::textChanged, this, &TOptionsForm::changed);
    connect(m_port, &QLineEdit::textChanged, this, &TOptionsForm::changed);
    // toggled follows changes made by the program as well, so the panel keeps up with loading; the
    // copy below reacts to clicked, thus to the user alone.
    connect(m_enReseau, &QCheckBox::toggled, m_networkPanel, &QWidget::setEnabled);
    connect(m_enReseau, &QCheckBox::clicked, this, [this] {
        changed();
        copyControlsToConfiguration();
    });
    return group;
}

void TOptionsForm::showEvent(QShowEvent *event)
{
    // Each show event starts again from the configuration, which may have changed since the
    // controls were last filled.
    loadFromConfiguration();
    QDialog::showEvent(event);
}

void TOptionsForm::loadFromConfiguration()
{
    const Configuration &c = programConfiguration();
    // Set before the first control is touched, since the text fields and lists emit their change
    // signals during the filling.
    m_loading = true;
    m_repRacine->setText(c.RepRacine);
    m_repFonctions->setText(c.RepFonctions);
    m_repActions->setText(c.RepActions);
    m_repTraitements->setText(c.RepTraitements);
    m_repManips->setText(c.RepManips);
    m_repFichiersInf->setText(c.RepFichiersInf);
    m_enregStats->setChecked(c.EnregStats);
    m_showAlphaBlending->setChecked(c.ShowAlphaBlending);
    // The number 1 selects position 0 and 9 selects position 8; a value such as 12 gives -1, no
    // selection, which the copy back leaves as configured.
    m_nbProcess->setCurrentIndex(c.NbProcess >= 1 && c.NbProcess <= 9 ? c.NbProcess - 1 : -1);
    m_numProcess->setCurrentIndex(c.NumProcess >= 1 && c.NumProcess <= 9 ? c.NumProcess - 1 : -1);
    // findText returns -1 for a text that is not in the list, which clears the selection.
    m_levelAppli->setCurrentIndex(m_levelAppli->findText(c.LevelAppli));
    m_levelRecupGene->setCurrentIndex(m_levelRecupGene->findText(c.LevelRecupGene));
    m_linkAddress->setText(QString::number(c.LinkAddress));
    m_systemType->setCurrentIndex(m_systemType->findText(c.SystemType));
    m_repADBasic->setText(c.RepADBasic);
    // Version 4 gives position 0, version 5 position 1, and any other number no selection.
    m_adBasicVersion->setCurrentIndex(c.adBasicVersion == 4 || c.adBasicVersion == 5 ? c.adBasicVersion - 4 : -1);
    m_enReseau->setChecked(c.EnReseau);
    // Needed besides the toggled connection: a check box that already has the configured state
    // emits nothing. On a first load with the network off, the panel would otherwise stay enabled.
    m_networkPanel->setEnabled(c.EnReseau);
    if (c.EnReseau) {
        m_mode->setCurrentIndex(m_mode->findText(c.Mode));
        m_ipServeur->setText(c.IPServeur);
        m_port->setText(c.Port);
    }
    m_levelAfficher->setCurrentIndex(m_levelAfficher->findText(c.LevelAfficher));
    m_loading = false;
    // The controls now match the configuration, so there is nothing to apply.
    m_apply->setEnabled(false);
}

bool TOptionsForm::copyControlsToConfiguration()
{
    Configuration &c = programConfiguration();
    c.RepRacine = directoryText(m_repRacine);
    c.RepFonctions = directoryText(m_repFonctions);
    c.RepActions = directoryText(m_repActions);
    c.RepTraitements = directoryText(m_repTraitements);
    c.RepManips = directoryText(m_repManips);
    c.RepFichiersInf = directoryText(m_repFichiersInf);
    c.EnregStats = m_enregStats->isChecked();
    c.ShowAlphaBlending = m_showAlphaBlending->isChecked();
    // The offset must mirror the subtraction made in loadFromConfiguration: 1 for the process
    // numbers, 4 for the ADBasic version.
    copyPosition(m_nbProcess, c.NbProcess, 1);
    copyPosition(m_numProcess, c.NumProcess, 1);
    copyText(m_levelAppli, c.LevelAppli);
    copyText(m_levelRecupGene, c.LevelRecupGene);
    const std::optional<int> linkAddress = platform::parseInt(m_linkAddress->text());
    // A text that is not an integer is reported and ends the copy: the link address and the
    // settings handled after it keep their configured values.
    if (!linkAddress) {
        pages::showError(this, platform::notAnIntegerMessage(m_linkAddress->text()));
        return false;
    }
    c.LinkAddress = *linkAddress;
    copyText(m_systemType, c.SystemType);
    c.RepADBasic = directoryText(m_repADBasic);
    copyPosition(m_adBasicVersion, c.adBasicVersion, 4);
    c.EnReseau = m_enReseau->isChecked();
    // The network fields are filled only while the network is on; copying
    // them otherwise would wipe the configured server.
    if (c.EnReseau) {
        copyText(m_mode, c.Mode);
        c.IPServeur = m_ipServeur->text().trimmed();
        c.Port = m_port->text().trimmed();
    }
    copyText(m_levelAfficher, c.LevelAfficher);
    return true;
}

bool TOptionsForm::apply()
{
    // The user has already been told why the copy failed, so nothing more is shown and nothing is
    // saved.
    if (!copyControlsToConfiguration())
        return false;
    try {
        saveOptions(programConfiguration());
    } catch (const tavilo::Error &error) {
        // After a failed save "Appliquer" stays enabled, so the user can try again; the
        // configuration in memory keeps the copied values.
        pages::showError(this, error.message());
        return false;
    }
    // Reached only once both the copy and the save have succeeded.
    m_apply->setEnabled(false);
    return true;
}

void TOptionsForm::chooseDirectory(QLineEdit *field)
{
    const QString chosen = pages::prompts().directory(this, QStringLiteral("Selectionnez un repertoire ..."), field->text());
    // An empty answer leaves the field and the configuration as they were.
    if (chosen.isEmpty())
        return;
    // If the text differs from the old one, setText emits textChanged and so enables "Appliquer"
    // through changed().
    field->setText(platform::withTrailingSeparator(QDir::toNativeSeparators(chosen)));
    // Takes over the other controls too, not just this directory, so a bad link address is
    // reported here as well.
    copyControlsToConfiguration();
}

void TOptionsForm::changed()
{
    // Changes made while loading come from the configuration itself and leave nothing to apply.
    if (!m_loading)
        m_apply->setEnabled(true);
}

} // namespace tavilo::shell
