/*
 * Edits how saved data files are named and shows an example of the result. The controls are the
 * only copy of the naming being edited: showNaming() sets them, namingShown() reads them back, and
 * both the document and the example are fed from the latter. load() and clear() change the
 * controls without writing; only clicks by the user reach the document.
 */
#include "execoptions/ui/FileNamingPanel.h"

#include "pages/CommandGuard.h"
#include "shell/CurrentDocument.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavilo::execoptions {

namespace {

// Looked up at each call, so the panel follows whichever document is current.
document::TXMLROOTType root()
{
    return shell::currentDocument().root();
}

} // namespace

// Members are initialised in the order of their declaration, and m_options is the parent of the
// controls after it. It has to stay declared before them.
FileNamingPanel::FileNamingPanel(QWidget *parent)
    : QGroupBox(QStringLiteral("Format des fichiers de sauvegarde"), parent)
    , m_default(new QRadioButton(QStringLiteral("Par défaut (Nom canal + n°Session + n°Essai)"), this))
    , m_custom(new QRadioButton(QStringLiteral("Personnalisé"), this))
    , m_options(new QGroupBox(this))
    , m_channelName(new QCheckBox(QStringLiteral("Nom du canal"), m_options))
    , m_trialTypeName(new QCheckBox(QStringLiteral("Nom de la Séquence type"), m_options))
    , m_sessionName(new QRadioButton(QStringLiteral("Nom de la session ou"), m_options))
    , m_sessionNumber(new QRadioButton(QStringLiteral("Numéro de la session"), m_options))
    , m_session(new QButtonGroup(this))
    , m_trialNumber(new QCheckBox(QStringLiteral("Numéro de l'essai"), m_options))
    , m_example(new QLabel(this))
{
    setObjectName(QStringLiteral("FileNamingPanel"));
    m_default->setObjectName(QStringLiteral("NamingDefaultRadio"));
    m_custom->setObjectName(QStringLiteral("NamingCustomRadio"));
    m_options->setObjectName(QStringLiteral("NamingOptionsGroup"));
    m_channelName->setObjectName(QStringLiteral("ChannelNameCheck"));
    m_trialTypeName->setObjectName(QStringLiteral("TrialTypeNameCheck"));
    m_sessionName->setObjectName(QStringLiteral("SessionNameRadio"));
    m_sessionNumber->setObjectName(QStringLiteral("SessionNumberRadio"));
    m_trialNumber->setObjectName(QStringLiteral("TrialNumberCheck"));
    m_example->setObjectName(QStringLiteral("ExampleLabel"));

    // Every data file is named after its channel first.
    m_channelName->setChecked(true);
    // Checked and locked, so namingShown() reports the channel name as part of every naming.
    m_channelName->setEnabled(false);
    m_session->addButton(m_sessionName);
    m_session->addButton(m_sessionNumber);
    // The two format choices and the two session choices need separate groups; in a single one,
    // picking a session option would deselect "Personnalisé".
    auto *choice = new QButtonGroup(this);
    choice->addButton(m_default);
    choice->addButton(m_custom);

    auto *note = new QLabel(QStringLiteral("(Utilisez ce format pour l'« Analyse »)"), this);
    note->setForegroundRole(QPalette::PlaceholderText);
    auto *options = new QGridLayout(m_options);
    options->addWidget(m_channelName, 0, 0);
    options->addWidget(m_trialTypeName, 0, 1);
    options->addWidget(m_sessionName, 1, 0);
    options->addWidget(m_sessionNumber, 1, 1);
    options->addWidget(m_trialNumber, 2, 0);
    options->setColumnStretch(2, 1);

    QFont bold = m_example->font();
    bold.setBold(true);
    m_example->setFont(bold);
    m_example->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *exampleRow = new QHBoxLayout;
    exampleRow->addWidget(new QLabel(QStringLiteral("Exemple :"), this));
    exampleRow->addWidget(m_example, 1);

    auto *layout = new QVBoxLayout(this);
    // One choice above the other: the default's caption is long.
    auto *choiceRow = new QVBoxLayout;
    choiceRow->addWidget(m_default);
    choiceRow->addWidget(m_custom);
    layout->addWidget(note);
    layout->addLayout(choiceRow);
    layout->addWidget(m_options);
    layout->addLayout(exampleRow);

    // clicked is used, not toggled, because setChecked() does not emit it. Otherwise load() and
    // clear() would write to the document while setting the controls.
    connect(m_default, &QRadioButton::clicked, this, &FileNamingPanel::defaultChosen);
    connect(m_custom, &QRadioButton::clicked, this, &FileNamingPanel::customChosen);
    for (QAbstractButton *option : {static_cast<QAbstractButton *>(m_trialTypeName),
                                    static_cast<QAbstractButton *>(m_sessionName),
                                    static_cast<QAbstractButton *>(m_sessionNumber),
                                    static_cast<QAbstractButton *>(m_trialNumber)})
        connect(option, &QAbstractButton::clicked, this, &FileNamingPanel::optionClicked);
    // Starts disabled; load() enables the panel once there is a document to read.
    clear();
}

void FileNamingPanel::load(const QString &firstChannel)
{
    // Stored before showExample() runs below, which uses it.
    m_firstChannel = firstChannel;
    const FileNaming naming = readFileNaming(root());
    const bool byDefault = isDefaultNaming(naming);
    // An exclusive group ignores unchecking its checked button. For a custom naming after clear(),
    // this line therefore changes nothing, and checking m_custom on the next one is what releases
    // m_default.
    m_default->setChecked(byDefault);
    m_custom->setChecked(!byDefault);
    m_options->setEnabled(!byDefault);
    showNaming(naming);
    showExample();
    setEnabled(true);
}

void FileNamingPanel::clear()
{
    m_firstChannel.clear();
    // A default-constructed FileNaming stands for the default format, here and in defaultChosen().
    showNaming(FileNaming{});
    m_default->setChecked(true);
    m_options->setEnabled(false);
    m_example->clear();
    setEnabled(false);
}

void FileNamingPanel::defaultChosen()
{
    showNaming(FileNaming{});
    m_options->setEnabled(false);
    // Writes the naming just put into the controls, so going back to the default replaces the
    // custom settings in the document at once.
    optionClicked();
}

void FileNamingPanel::customChosen()
{
    // Nothing is written yet: the options still show the default, and the document changes only
    // when one of them is clicked. A load() before that click selects the default again.
    m_options->setEnabled(true);
    showExample();
}

void FileNamingPanel::optionClicked()
{
    // By the time clicked arrives the button has its new state, so namingShown() already includes
    // this click.
    pages::runCommand(this, [this] { writeFileNaming(root(), namingShown()); });
    showExample();
}

void FileNamingPanel::showNaming(const FileNaming &naming)
{
    m_trialTypeName->setChecked(naming.trialTypeName);
    // Of the exclusive pair, the session name wins when a document sets
    // both; neither is selected when it sets none.
    m_session->setExclusive(false);
    m_sessionName->setChecked(naming.sessionName);
    // With both flags set, the name is checked and the number is not; the next write then stores
    // only the name.
    m_sessionNumber->setChecked(naming.sessionNumber && !naming.sessionName);
    m_session->setExclusive(true);
    m_trialNumber->setChecked(naming.trialNumber);
}

FileNaming FileNamingPanel::namingShown() const
{
    FileNaming naming;
    naming.channelName = m_channelName->isChecked();
    naming.trialTypeName = m_trialTypeName->isChecked();
    naming.sessionName = m_sessionName->isChecked();
    naming.sessionNumber = m_sessionNumber->isChecked();
    naming.trialNumber = m_trialNumber->isChecked();
    return naming;
}

void FileNamingPanel::showExample()
{
    // Built from the controls rather than from the stored naming. It runs under its own guard, so
    // a failure here comes after the write in optionClicked() and does not undo it.
    pages::runCommand(this, [this] { m_example->setText(exampleFileName(root(), namingShown(), m_firstChannel)); });
}

} // namespace tavilo::execoptions
