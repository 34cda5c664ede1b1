/*
 * Lets the user pick the two channels and the colour of one curve. setChoices() has to run before
 * each use, since it refills both lists and resets the colour; curve() then reads the result back.
 * m_colour is the value that counts, and the swatch only mirrors it, so changes of colour go
 * through setColour().
 */
#include "execoptions/ui/CurveDialog.h"

#include "execoptions/ui/CurveColour.h"
#include "pages/UserPrompts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavilo::execoptions {

CurveDialog::CurveDialog(QWidget *parent)
    : QDialog(parent)
    , m_ordinate(new QComboBox(this))
    , m_abscissa(new QComboBox(this))
    , m_swatch(new QToolButton(this))
{
    setWindowTitle(QStringLiteral(" Courbe"));
    m_ordinate->setObjectName(QStringLiteral("OrdinateCombo"));
    m_abscissa->setObjectName(QStringLiteral("AbscissaCombo"));
    m_swatch->setObjectName(QStringLiteral("ColourSwatch"));
    m_ordinate->setMinimumContentsLength(16);
    m_abscissa->setMinimumContentsLength(16);
    m_swatch->setFixedSize(48, 22);
    m_swatch->setToolTip(QStringLiteral("Choisir la couleur de la courbe"));
    auto *other = new QPushButton(QStringLiteral("Autre ..."), this);
    other->setObjectName(QStringLiteral("OtherColourButton"));

    auto *colourRow = new QHBoxLayout;
    colourRow->addWidget(m_swatch);
    colourRow->addWidget(other);
    colourRow->addStretch();
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Nom canal ordonnée : "), m_ordinate);
    form->addRow(QStringLiteral("Nom canal abscisse : "), m_abscissa);
    form->addRow(QStringLiteral("Couleur : "), colourRow);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(m_swatch, &QToolButton::clicked, this, &CurveDialog::chooseColour);
    connect(other, &QPushButton::clicked, this, &CurveDialog::chooseColour);
    setColour(Qt::white);
}

void CurveDialog::setChoices(const CurveChoices &choices, const std::optional<CurveSettings> &edited)
{
    m_ordinate->clear();
    m_ordinate->addItems(choices.ordinates);
    m_abscissa->clear();
    m_abscissa->addItems(choices.abscissas);
    // A fixed abscissa is greyed out but still read by curve(), so it needs a current entry like
    // any other.
    m_abscissa->setEnabled(!choices.abscissaFixed);
    if (edited) {
        // findText() gives -1 for a channel that is no longer offered. The box then shows nothing,
        // and curve() returns an empty name unless the user picks another.
        m_ordinate->setCurrentIndex(m_ordinate->findText(edited->ordinate));
        m_abscissa->setCurrentIndex(m_abscissa->findText(edited->abscissa));
        setColour(curveColour(edited->colour));
    } else {
        // The channels are the user's choice; an axis of time or frequency is
        // the graph's.
        m_ordinate->setCurrentIndex(-1);
        m_abscissa->setCurrentIndex(choices.abscissaFixed ? 0 : -1);
        setColour(Qt::white);
    }
    m_ordinate->setFocus();
}

CurveSettings CurveDialog::curve() const
{
    // Nothing is checked here: a list without a choice yields an empty string. The colour goes
    // back to its packed form, so red 255, green 128, blue 0 becomes 255 + 128 * 256 = 33023.
    return {m_ordinate->currentText(), m_abscissa->currentText(), curveColourValue(m_colour)};
}

void CurveDialog::setColour(const QColor &colour)
{
    m_colour = colour;
    // name() writes red first, as style sheets expect, unlike the packed value: 33023 is shown as
    // #ff8000.
    m_swatch->setStyleSheet(QStringLiteral("QToolButton { background-color: %1; border: 1px solid black; }")
                                .arg(colour.name()));
}

void CurveDialog::chooseColour()
{
    const QColor chosen = pages::prompts().colour(this, QStringLiteral("Couleur"), m_colour);
    // An invalid colour means that none was chosen, and the current one stays.
    if (chosen.isValid())
        setColour(chosen);
}

} // namespace tavilo::execoptions
