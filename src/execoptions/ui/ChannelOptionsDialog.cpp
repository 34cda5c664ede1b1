/*
 * Shows and edits the options of the selected channels in one reusable dialog. The caller runs
 * prepare() before each opening, which fills the controls from the rows, then reads the answers
 * through the getters once the dialog is accepted. accept() stands between the two: it turns the
 * size text into m_bufferSize, or warns and keeps the dialog open. Nothing is written to a
 * document here.
 */
#include "execoptions/ui/ChannelOptionsDialog.h"

#include "hardware/edits/BufferSizeEdits.h"
#include "pages/UserPrompts.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace tavilo::execoptions {

ChannelOptionsDialog::ChannelOptionsDialog(QWidget *parent)
    : QDialog(parent)
    , m_channels(new QLabel(this))
    , m_size(new QLineEdit(QStringLiteral("1000"), this))
    , m_record(new QCheckBox(QStringLiteral("Enregistrer"), this))
    , m_display(new QCheckBox(QStringLiteral("Visualiser"), this))
{
    setWindowTitle(QStringLiteral("Options pour ..."));
    m_channels->setObjectName(QStringLiteral("ChannelsLabel"));
    m_size->setObjectName(QStringLiteral("BufferSizeEdit"));
    m_record->setObjectName(QStringLiteral("RecordCheck"));
    m_display->setObjectName(QStringLiteral("DisplayCheck"));

    QFont bold = m_channels->font();
    bold.setBold(true);
    m_channels->setFont(bold);
    // Digits and "." as the edit has always let through; OK refuses what is
    // not a whole number.
    m_size->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), m_size));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Taille du tampon de transfert :"), m_size);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_channels);
    layout->addLayout(form);
    layout->addWidget(m_record);
    layout->addWidget(m_display);
    layout->addWidget(buttons);
}

void ChannelOptionsDialog::prepare(const QList<ChannelRow> &selected)
{
    QString names;
    // The bound copes with fewer than three rows. Channels A, B, C and D give "A B C " and then "
    // ...", and a single channel also gets the dots.
    for (int i = 0; i < std::min<qsizetype>(3, selected.size()); ++i)
        names += selected[i].name + QLatin1Char(' ');
    m_channels->setText(names + QStringLiteral(" ..."));

    // all_of is true for an empty list, so no rows at all would leave the size enabled.
    const bool sized = std::all_of(selected.begin(), selected.end(),
                                   [](const ChannelRow &row) { return row.bufferSize.has_value(); });
    m_size->setEnabled(sized);
    // The text is left alone for several rows, since their sizes may differ.
    if (selected.size() == 1 && sized)
        m_size->setText(QString::number(*selected.first().bufferSize));
    // Only the first row decides both marks, yet the caller applies the result to the whole
    // selection: other rows take these values on OK.
    m_record->setChecked(!selected.isEmpty() && selected.first().recorded);
    m_display->setChecked(!selected.isEmpty() && selected.first().displayed);
    m_size->selectAll();
    m_size->setFocus();
}

bool ChannelOptionsDialog::sizeEditable() const
{
    return m_size->isEnabled();
}

int ChannelOptionsDialog::bufferSize() const
{
    return m_bufferSize;
}

bool ChannelOptionsDialog::recorded() const
{
    return m_record->isChecked();
}

bool ChannelOptionsDialog::displayed() const
{
    return m_display->isChecked();
}

void ChannelOptionsDialog::accept()
{
    // A disabled size is not parsed, so m_bufferSize then keeps its earlier value. Callers have to
    // test sizeEditable() before using bufferSize().
    if (sizeEditable()) {
        try {
            // The validator also admits an empty text or "1.5", so the real check is here. The
            // assignment happens only if parsing succeeds.
            m_bufferSize = edits::parseBufferSize(m_size->text());
        } catch (const Error &error) {
            pages::warn(this, error.message());
            m_size->setFocus();
            return;
        }
    }
    QDialog::accept();
}

} // namespace tavilo::execoptions
