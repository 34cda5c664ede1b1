/*
 * Moves the settings of one serial port between the controls and the document. Loading the
 * document and choosing a device type both end in showControls, which sets values and enabled
 * states; apply goes the other way, reading the controls through settings and handing the result
 * to an edit command. The handlers of user changes share m_filling: code that sets controls itself
 * raises it, so that its own changes are not taken for the user's. Apply is enabled by a user edit
 * and disabled again by loading, clearing, releasing the port or a successful write.
 */
#include "hardware/ui/SerialPortPanel.h"

#include "document/XMLClasses.h"
#include "hardware/SerialPortOperations.h"
#include "hardware/edits/SerialPortEdits.h"
#include "hardware/ui/ChannelNameValidator.h"
#include "pages/CommandGuard.h"
#include "pages/UserPrompts.h"
#include "platform/Numbers.h"
#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace tavilo::hardware {

namespace {

QStringList texts(const QList<int> &values)
{
    QStringList list;
    for (const int value : values)
        list << QString::number(value);
    return list;
}

// Lets an empty text through, so that a field can be cleared while typing; chosenInt refuses it
// later. The parent owns the validator.
QValidator *digitsOnly(QObject *parent)
{
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), parent);
}

QComboBox *combo(QWidget *parent, const char *objectName, const QStringList &items)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(objectName));
    box->addItems(items);
    // Filling an empty list selects its first entry. Without this reset the box would show a value
    // nobody chose, and settings() could not report it as missing.
    box->setCurrentIndex(-1);
    // A list is not as wide as its longest entry (the two ports side by side
    // would then need more than a small screen); the open list shows every
    // entry whole.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(4);
    box->view()->setMinimumWidth(box->view()->sizeHintForColumn(0) + 24);
    return box;
}

// Selects the entry showing `text`; an editable list shows a text that is
// not one of its entries as typed.
void showText(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    box->setCurrentIndex(index);
    // Comes after setCurrentIndex, which puts the entry's own text in the edit field, an empty one
    // for -1. In a list that cannot be typed in, an unknown text leaves no selection.
    if (index < 0 && box->isEditable())
        box->setEditText(text);
}

QString missingMessage(int port, const QString &what)
{
    return QStringLiteral("Port série %1 : choisissez %2.").arg(port).arg(what);
}

// Reads the text and not the index, so that a typed value counts as much as a chosen one: a
// frequency of 75 is in no entry of the list, yet it is read.
int chosenInt(const QComboBox *box, int port, const QString &what)
{
    const QString text = box->currentText().trimmed();
    if (text.isEmpty())
        throw Error(missingMessage(port, what));
    return platform::toInt(text);
}

// Goes by the index, so only an entry of the list counts. It serves the type, parity, handshake
// and mode boxes, which are never made editable.
QString chosenText(const QComboBox *box, int port, const QString &what)
{
    if (box->currentIndex() < 0)
        throw Error(missingMessage(port, what));
    return box->currentText();
}

} // namespace

// Members are initialised in the order of their declaration, so m_panel has to stay declared
// before the controls that take it as their parent.
SerialPortPanel::SerialPortPanel(int port, QWidget *parent)
    : QGroupBox(QStringLiteral(" Port série %1 ").arg(port), parent)
    , m_port(port)
    , m_used(new QCheckBox(QStringLiteral("Utiliser le port série %1").arg(port), this))
    , m_panel(new QWidget(this))
    , m_name(new QLineEdit(m_panel))
    , m_type(combo(m_panel, "TypeComboBox", serial::deviceTypes()))
    , m_baudRate(combo(m_panel, "VitesseComboBox", texts(serial::baudRates())))
    , m_dataBits(combo(m_panel, "BitsDonneesComboBox", texts(serial::dataBitCounts())))
    , m_stopBits(combo(m_panel, "BitsStopComboBox", {}))
    , m_parity(combo(m_panel, "PariteComboBox", serial::parities()))
    , m_handshake(combo(m_panel, "FluxComboBox", serial::handshakes()))
    , m_sensorCount(combo(m_panel, "NbCapteursComboBox", texts(serial::sensorCounts())))
    , m_mode(combo(m_panel, "ModeComboBox", serial::modes()))
    , m_frequency(combo(m_panel, "FreqComboBox", {"120", "60", "40", "30"}))
    , m_apply(new QPushButton(QStringLiteral("Appliquer"), m_panel))
{
    m_used->setObjectName(QStringLiteral("UtiliserCheckBox"));
    m_name->setObjectName(QStringLiteral("NomEdit"));
    m_panel->setObjectName(QStringLiteral("ParametresPanel"));
    m_apply->setObjectName(QStringLiteral("AppliquerButton"));
    // The sensor's name begins every derived channel name.
    m_name->setValidator(new ChannelNameValidator(m_name));
    // Shown with the workstation's decimal separator, read back by position:
    // the stored value never depends on the regional settings.
    for (const double count : serial::stopBitCounts())
        m_stopBits->addItem(platform::formatReal(count));
    // combo() reset the index while this list was still empty; adding the first entry has selected
    // it since.
    m_stopBits->setCurrentIndex(-1);
    m_frequency->setEditable(true);
    m_frequency->setValidator(digitsOnly(m_frequency));
    // Only kept here, because a combo box takes a validator only while it is editable, and the
    // sensor count is not yet; showControls installs it when the device type allows typing.
    m_countValidator = digitsOnly(m_sensorCount);
    m_frequency->setCurrentIndex(-1);

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Nom :"), m_panel), 0, 0);
    top->addWidget(m_name, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Type :"), m_panel), 1, 0);
    top->addWidget(m_type, 1, 1);
    top->setColumnStretch(1, 1);
    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addLayout(top);
    panelLayout->addWidget(buildConfiguration());
    auto *applyRow = new QHBoxLayout;
    applyRow->addStretch(1);
    applyRow->addWidget(m_apply);
    panelLayout->addLayout(applyRow);
    panelLayout->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_used);
    layout->addWidget(m_panel, 1);

    connect(m_used, &QCheckBox::toggled, this, &SerialPortPanel::usedToggled);
    connect(m_type, &QComboBox::currentIndexChanged, this, &SerialPortPanel::typeChosen);
    // The flag tells which of the two changed: a new mode may open the frequency field for typing,
    // while a new sensor count only moves a frequency that follows it.
    connect(m_mode, &QComboBox::currentIndexChanged, this, [this] { modeOrCountChosen(true); });
    connect(m_sensorCount, &QComboBox::currentIndexChanged, this, [this] { modeOrCountChosen(false); });
    connect(m_name, &QLineEdit::textChanged, this, &SerialPortPanel::controlEdited);
    for (QComboBox *box : {m_type, m_baudRate, m_dataBits, m_stopBits, m_parity, m_handshake, m_sensorCount,
                           m_mode, m_frequency}) {
        connect(box, &QComboBox::currentIndexChanged, this, &SerialPortPanel::controlEdited);
        // Text typed into an editable box need not change its index, so the index signal alone
        // would miss it.
        connect(box, &QComboBox::editTextChanged, this, &SerialPortPanel::controlEdited);
    }
    connect(m_apply, &QPushButton::clicked, this, &SerialPortPanel::apply);
    // The handlers are connected by now; clear() raises m_filling, so they ignore this first
    // reset.
    clear();
}

// Each row holds two pairs of label and box, the box one column to the right of its label: a field
// at column 2 has its label in 2 and its box in 3. Adding the boxes to this grid also makes the
// group box their parent instead of m_panel.
QWidget *SerialPortPanel::buildConfiguration()
{
    auto *group = new QGroupBox(QStringLiteral(" Configuration "), m_panel);
    auto *grid = new QGridLayout(group);
    const struct { const char *label; QComboBox *box; int row; int column; } fields[] = {
        {"Vitesse de transfert  :", m_baudRate, 0, 0},
        {"Nombre de bits de données :", m_dataBits, 1, 0},
        {"Nombre de bits de stop :", m_stopBits, 2, 0},
        {"Parité :", m_parity, 3, 0},
        {"Flux :", m_handshake, 0, 2},
        {"Nb capteurs :", m_sensorCount, 1, 2},
        {"Mode :", m_mode, 2, 2},
        {"Fréq :", m_frequency, 3, 2},
    };
    for (const auto &field : fields) {
        grid->addWidget(new QLabel(QString::fromUtf8(field.label), group), field.row, field.column);
        grid->addWidget(field.box, field.row, field.column + 1);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 2);
    return group;
}

// Ticking writes nothing to the document: it opens the panel and proposes a name, "PS1" for port
// 1, and the rest waits for Apply. Unticking acts at once. Toggles made by clear() and
// loadFromDocument() are ignored, as both set the state of the panel themselves.
void SerialPortPanel::usedToggled(bool used)
{
    if (m_filling)
        return;
    m_panel->setEnabled(used);
    if (used) {
        {
            // Covers the proposed name only, which thus does not count as an edit: Apply stays
            // disabled until the user changes something.
            const QScopedValueRollback filling(m_filling, true);
            m_name->setText(QStringLiteral("PS%1").arg(m_port));
        }
        m_name->selectAll();
        m_name->setFocus();
        return;
    }
    emptyControls();
    pages::runCommand(this, [this] {
        edits::releaseSerialPort(shell::currentDocument().root(), m_port, shell::programConfiguration());
    });
    m_apply->setEnabled(false);
    Q_EMIT documentChanged();
}

// Replaces the values on screen by the defaults of the chosen type, worked out with the document's
// current FEG; the sensor's name is kept and the document is not touched. When the defaults cannot
// be worked out, the controls stay as they were. Apply is enabled by the type box's separate
// connection to controlEdited.
void SerialPortPanel::typeChosen()
{
    if (m_filling || m_type->currentIndex() < 0)
        return;
    SerialPortControls controls;
    if (!pages::runCommand(this, [&] {
            const int feg = shell::currentDocument().root().EXPERIENCE().FEG();
            controls = serialPortDefaults(m_type->currentText(), feg, m_port);
        }))
        return;
    showControls(controls);
    if (!controls.warning.isEmpty())
        pages::warn(this, controls.warning);
}

// In the mode "Continu (120,60,40,30 Hz)" the frequency follows the sensor
// count; another mode lets the user type it.
void SerialPortPanel::modeOrCountChosen(bool modeChanged)
{
    if (m_filling)
        return;
    const int count = m_sensorCount->currentText().toInt();
    // Holds back only the signals of the frequency box. The user's own change still enables Apply,
    // because controlEdited is connected after this handler and runs once the flag is down again.
    const QScopedValueRollback filling(m_filling, true);
    if (const std::optional<int> frequency = continuousModeFrequency(m_mode->currentText(), count))
        showFrequency(FrequencyField::FollowsSensorCount, *frequency, count);
    else if (modeChanged)
        m_frequency->setEnabled(true);
}

void SerialPortPanel::controlEdited()
{
    if (!m_filling)
        m_apply->setEnabled(true);
}

void SerialPortPanel::showControls(const SerialPortControls &c)
{
    // May be nested: loadFromDocument has already raised the flag, and the rollback restores the
    // value it found, not simply false.
    const QScopedValueRollback filling(m_filling, true);
    showText(m_baudRate, QString::number(c.baudRate));
    showText(m_dataBits, QString::number(c.dataBits));
    // Found by position in the list that filled the box, since the displayed text varies with the
    // decimal separator. A value outside the list gives -1, so nothing is selected.
    m_stopBits->setCurrentIndex(int(serial::stopBitCounts().indexOf(c.stopBits)));
    showText(m_parity, c.parity);
    showText(m_handshake, c.handshake);
    showText(m_mode, c.mode);
    // Has to precede showText below: a count that is not in the list can be shown only while the
    // box is editable.
    m_sensorCount->setEditable(c.sensorCountTypeable);
    // The edit field is destroyed when the box stops being editable, so the validator must be set
    // again on the new one. It belongs to the box itself and survives the change.
    if (c.sensorCountTypeable)
        m_sensorCount->setValidator(m_countValidator);
    showText(m_sensorCount, QString::number(c.sensorCount));

    m_baudRate->setEnabled(c.baudRateEditable);
    m_dataBits->setEnabled(c.dataBitsEditable);
    m_stopBits->setEnabled(c.stopBitsEditable);
    m_parity->setEnabled(c.parityEditable);
    m_handshake->setEnabled(c.handshakeEditable);
    m_mode->setEnabled(c.modeEditable);
    m_sensorCount->setEnabled(c.sensorCountEditable || c.sensorCountTypeable);
    showFrequency(c.frequencyField, c.frequency, c.sensorCount);
}

// When the frequency follows the sensor count, `frequency` is not used: the count picks the entry
// at the same place in the list 120, 60, 40, 30. Two sensors select index 1, "60"; a count of 0 or
// 5 selects nothing. Otherwise the value itself is shown, and only FreeText leaves the field open.
// Callers must have raised m_filling.
void SerialPortPanel::showFrequency(FrequencyField field, int frequency, int sensorCount)
{
    if (field == FrequencyField::FollowsSensorCount)
        m_frequency->setCurrentIndex(sensorCount >= 1 && sensorCount <= m_frequency->count() ? sensorCount - 1 : -1);
    else
        showText(m_frequency, QString::number(frequency));
    m_frequency->setEnabled(field == FrequencyField::FreeText);
}

void SerialPortPanel::emptyControls()
{
    const QScopedValueRollback filling(m_filling, true);
    m_name->clear();
    // Back to a plain list; the next device type decides again whether a count may be typed.
    m_sensorCount->setEditable(false);
    for (QComboBox *box : {m_type, m_baudRate, m_dataBits, m_stopBits, m_parity, m_handshake, m_sensorCount,
                           m_mode, m_frequency}) {
        box->setCurrentIndex(-1);
        // Only the frequency box is still editable at this point, and it may hold a typed text
        // that matches no entry.
        if (box->isEditable())
            box->clearEditText();
        // The device type chosen next decides what may change.
        box->setEnabled(true);
    }
}

void SerialPortPanel::clear()
{
    const QScopedValueRollback filling(m_filling, true);
    // Without m_filling raised, usedToggled would take this for the user unticking the port and
    // release it from the document.
    m_used->setChecked(false);
    emptyControls();
    m_panel->setEnabled(false);
    m_apply->setEnabled(false);
}

void SerialPortPanel::loadFromDocument(const document::TXMLROOTType &root)
{
    // Read before clear(), so that an exception here would leave the panel as it was. A port the
    // document does not use ends in the cleared state.
    const std::optional<SerialPortSettings> stored = serialPortSettings(root, m_port);
    clear();
    if (!stored)
        return;
    // clear() has lowered the flag on return. It is raised again so that ticking the port does not
    // propose a name and selecting the type does not bring up its defaults.
    const QScopedValueRollback filling(m_filling, true);
    m_used->setChecked(true);
    m_panel->setEnabled(true);
    m_name->setText(stored->name);
    m_type->setCurrentIndex(m_type->findText(stored->deviceType));

    // The stored values, with what the device type lets the user change.
    SerialPortControls c = serialPortDefaults(stored->deviceType, root.EXPERIENCE().FEG(), m_port);
    c.baudRate = stored->baudRate;
    c.dataBits = stored->dataBits;
    c.stopBits = stored->stopBits;
    c.parity = stored->parity;
    c.handshake = stored->handshake;
    c.mode = stored->mode;
    c.frequency = stored->frequency;
    c.sensorCount = stored->sensorCount;
    // The kind of field returned with the defaults goes with the default mode, so it is worked out
    // again from the stored mode and sensor count. A frequency fixed by the device type stays
    // fixed.
    if (c.frequencyField != FrequencyField::Fixed) {
        c.frequencyField = continuousModeFrequency(c.mode, c.sensorCount) ? FrequencyField::FollowsSensorCount
                                                                          : FrequencyField::FreeText;
    }
    showControls(c);
    m_apply->setEnabled(false);
}

// Stops at the first missing field, so the user is told of one at a time, as in "Port série 1 :
// choisissez la parité."
SerialPortSettings SerialPortPanel::settings() const
{
    SerialPortSettings s;
    s.name = m_name->text();
    s.deviceType = chosenText(m_type, m_port, QStringLiteral("le type d'appareil"));
    s.baudRate = chosenInt(m_baudRate, m_port, QStringLiteral("la vitesse de transfert"));
    s.dataBits = chosenInt(m_dataBits, m_port, QStringLiteral("le nombre de bits de données"));
    const int stop = m_stopBits->currentIndex();
    if (stop < 0)
        throw Error(missingMessage(m_port, QStringLiteral("le nombre de bits de stop")));
    s.stopBits = serial::stopBitCounts().at(stop);
    s.parity = chosenText(m_parity, m_port, QStringLiteral("la parité"));
    s.handshake = chosenText(m_handshake, m_port, QStringLiteral("le flux"));
    s.mode = chosenText(m_mode, m_port, QStringLiteral("le mode"));
    s.frequency = chosenInt(m_frequency, m_port, QStringLiteral("la fréquence"));
    s.sensorCount = chosenInt(m_sensorCount, m_port, QStringLiteral("le nombre de capteurs"));
    return s;
}

void SerialPortPanel::apply()
{
    if (!m_used->isChecked())
        return;
    SerialPortSettings chosen;
    // Reading is a command of its own, so a missing field ends here, before the document is
    // touched and without documentChanged.
    if (!pages::runCommand(this, [&] { chosen = settings(); }))
        return;
    const bool applied = pages::runCommand(this, [&] {
        edits::applySerialPort(shell::currentDocument().root(), m_port, chosen, shell::programConfiguration());
    });
    // After a failed write the button stays enabled and the controls keep their values, so the
    // user can try again.
    if (applied)
        m_apply->setEnabled(false);
    Q_EMIT documentChanged();
}

} // namespace tavilo::hardware
