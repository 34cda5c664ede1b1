#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;

namespace tavilo::hardware {

// What the five channel dialogs share: the "Nom :" field with the channel
// name filter, OK enabled exactly while the name is not empty, and an OK
// that first reads every field. A field that cannot be read or a setting
// the rules refuse keeps the dialog open with a message, so that the page
// only ever receives settings it can write whole.
class ChannelDialog : public QDialog
{
    Q_OBJECT

public:
    QLineEdit *nameEdit() const { return m_name; }

    // The names other channels already carry: OK refuses them, since the
    // channel table finds a channel by its name and would never reach the
    // second one.
    void setTakenNames(const QStringList &names) { m_taken = names; }

    // OK: checks the name and the fields (checkFields), then closes the dialog.
    void accept() override;

protected:
    ChannelDialog(const QString &caption, QWidget *parent);

    QFormLayout *form() const { return m_form; }
    void setName(const QString &name);

    // Reads every field into the kind's settings and checks them; throws
    // tavilo::Error with the message to show.
    virtual void checkFields() const = 0;

    // The frequency list of `feg` and the entry of `frequency` (none when it
    // is not one of them).
    static void fillFrequencies(QComboBox *combo, int feg, double frequency);
    // The chosen entry read back as a real.
    static double chosenFrequency(const QComboBox *combo);
    // Whole numbers first..last, with `value` selected when it is one of them.
    static void fillNumbers(QComboBox *combo, int first, int last, int value);
    // The chosen whole number; `missing` is the message when none is chosen.
    static int chosenNumber(const QComboBox *combo, const QString &missing);

private:
    QFormLayout *m_form;
    QLineEdit *m_name;
    QPushButton *m_ok;
    QStringList m_taken;
};

} // namespace tavilo::hardware
