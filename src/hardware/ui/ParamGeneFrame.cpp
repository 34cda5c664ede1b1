/*
 * Shows and edits the experiment's name, global sampling frequency and description. The name and
 * the description reach the document at each change of their text, whereas the frequency waits for
 * its button, so the 1 and 10 passed through while typing 1000 are not applied. Loading and
 * clearing set the fields under m_filling, which stops the edit slots from writing those texts
 * back. A frequency that changed something makes the hardware page reload.
 */
#include "hardware/ui/ParamGeneFrame.h"

#include "document/XMLClasses.h"
#include "hardware/GeneralFrequency.h"
#include "hardware/GeneralParameters.h"
#include "pages/CommandGuard.h"
#include "pages/HelpPages.h"
#include "pages/ProgramEvents.h"
#include "shell/CurrentDocument.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tavilo::hardware {

namespace {

document::TXMLROOTType root()
{
    return shell::currentDocument().root();
}

// The memo's lines as the document keeps them: none for an empty memo, and
// a final line break does not start a line of its own.
QStringList memoLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    // Splitting "a", "b" and a final break gives "a", "b" and an empty text, and dropping that one
    // leaves two lines. Only one is dropped, so blank lines typed before the final break are kept.
    QStringList lines = text.split(u'\n');
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

ParamGeneFrame::ParamGeneFrame(QWidget *parent)
    : QWidget(parent)
    , m_help(pages::makeHelpButton(this, pages::helpPageFor(pages::PageId::Hardware)))
    , m_name(new QLineEdit(this))
    , m_frequency(new QLineEdit(this))
    , m_applyFrequency(new QToolButton(this))
    , m_description(new QPlainTextEdit(this))
{
    m_name->setObjectName(QStringLiteral("NomExpeEdit"));
    m_frequency->setObjectName(QStringLiteral("FEGEdit"));
    m_applyFrequency->setObjectName(QStringLiteral("MAJFEGBitBtn"));
    m_description->setObjectName(QStringLiteral("DescriptionMemo"));

    auto *heading = new QLabel(QStringLiteral("Paramètres généraux        "), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto *headingRow = new QHBoxLayout;
    headingRow->addWidget(heading);
    headingRow->addWidget(m_help);
    headingRow->addStretch(1);

    // Only digits: the frequency is a whole number of Hz.
    m_frequency->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_frequency));
    // Ten digits set the width of the field, not a limit on what can be typed.
    m_frequency->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));
    m_applyFrequency->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    m_applyFrequency->setToolTip(QStringLiteral("Appliquer la fréquence d'échantillonnage globale"));
    auto *frequencyRow = new QHBoxLayout;
    frequencyRow->addWidget(m_frequency);
    frequencyRow->addWidget(new QLabel(QStringLiteral("Hz"), this));
    frequencyRow->addWidget(m_applyFrequency);
    frequencyRow->addStretch(1);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Nom de l'expérience  : "), m_name);
    fields->addRow(QStringLiteral("Fréquence d'échantillonage \"Globale\" : "), frequencyRow);

    auto *description = new QGroupBox(QStringLiteral(" Description "), this);
    auto *descriptionLayout = new QVBoxLayout(description);
    descriptionLayout->addWidget(m_description);

    auto *columns = new QHBoxLayout;
    columns->addLayout(fields, 1);
    columns->addWidget(description, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addLayout(headingRow);
    layout->addLayout(columns, 1);

    // Both textChanged signals also fire when the program sets the text, which is why the two
    // slots test m_filling.
    connect(m_name, &QLineEdit::textChanged, this, &ParamGeneFrame::nameEdited);
    connect(m_description, &QPlainTextEdit::textChanged, this, &ParamGeneFrame::descriptionEdited);
    connect(m_applyFrequency, &QToolButton::clicked, this, &ParamGeneFrame::applyFrequency);
}

// A text box asks for a generous height by default, so the hint is capped at the layout's minimum
// plus four lines of text. With a natural height of 300, a minimum of 120 and lines of 16, the
// frame asks for 184.
QSize ParamGeneFrame::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    hint.setHeight(std::min(hint.height(), layout()->minimumSize().height() + 4 * fontMetrics().lineSpacing()));
    return hint;
}

void ParamGeneFrame::loadFromDocument()
{
    // Without the flag, setting the name and the description would run a command for each and
    // write to the document merely because it was shown.
    const QScopedValueRollback filling(m_filling, true);
    const document::TXMLEXPERIENCEType experience = root().EXPERIENCE();
    m_name->setText(experience.NOM());
    m_frequency->setText(QString::number(experience.FEG()));
    // Joins the lines with the same break that memoLines splits on, so an empty description gives
    // an empty memo and comes back as no lines.
    m_description->setPlainText(experimentDescription(root()).join(u'\n'));
}

void ParamGeneFrame::clearPage()
{
    // Emptying the fields must not empty the document's own name and description, which the edit
    // slots would do without the flag.
    const QScopedValueRollback filling(m_filling, true);
    m_name->clear();
    m_frequency->clear();
    m_description->clear();
}

void ParamGeneFrame::nameEdited()
{
    if (!m_filling)
        pages::runCommand(this, [this] { setExperimentName(root(), m_name->text()); });
}

void ParamGeneFrame::descriptionEdited()
{
    // Replaces the whole description at each change, since the slot is not told which line was
    // edited.
    if (!m_filling)
        pages::runCommand(this, [this] { setExperimentDescription(root(), memoLines(m_description->toPlainText())); });
}

void ParamGeneFrame::applyFrequency()
{
    // Stays false until applyGeneralFrequency has returned, so a command stopped before that point
    // asks for no reload.
    bool changed = false;
    pages::runCommand(this, [this, &changed] {
        changed = applyGeneralFrequency(root(), parseGeneralFrequency(m_frequency->text()));
    });
    // Lists built from FEG, such as that of the digital frequency, would otherwise keep the
    // entries of the former value. The request is sent after the command has ended, not from
    // inside it.
    if (changed)
        Q_EMIT pages::ProgramEvents::instance().reloadRequested(pages::PageId::Hardware);
}

} // namespace tavilo::hardware
