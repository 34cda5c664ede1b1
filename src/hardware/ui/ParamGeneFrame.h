#pragma once

#include "pages/DocumentPage.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace tavilo::hardware {

// The general parameters of the experiment, above the hardware editor: its
// name and description, written to the document as they are typed, and the
// general sampling frequency FEG, applied only by its button because every
// channel frequency is rescaled with it.
class ParamGeneFrame : public QWidget, public pages::DocumentPage
{
    Q_OBJECT

public:
    explicit ParamGeneFrame(QWidget *parent = nullptr);

    void loadFromDocument() override;
    void clearPage() override;

    // Compact: the hardware editor below gets the height; the splitter
    // gives the description more room when the user wants it.
    QSize sizeHint() const override;

    // MAJFEGBitBtn: applies the typed frequency and asks the hardware editor
    // to show the rescaled channels.
    void applyFrequency();

private:
    void nameEdited();
    void descriptionEdited();

    QToolButton *m_help;
    QLineEdit *m_name;
    QLineEdit *m_frequency;
    QToolButton *m_applyFrequency;
    QPlainTextEdit *m_description;
    bool m_filling = false; // the frame fills its own fields
};

} // namespace tavilo::hardware
