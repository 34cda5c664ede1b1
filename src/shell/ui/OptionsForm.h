#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

namespace tavilo::shell {

// "Options de configuration": the settings of the configuration file, edited
// in place. Controls are copied into the program's configuration by
// "Appliquer" (which also saves the file), by the three check boxes and by
// the folder buttons; closing keeps what was copied and saves nothing.
class THelpForm;

class TOptionsForm : public QDialog
{
    Q_OBJECT

public:
    explicit TOptionsForm(QWidget *parent = nullptr);

    // Sets every control from the program's configuration and disables
    // "Appliquer" (done each time the dialog is shown).
    void loadFromConfiguration();

    // Copies the controls into the program's configuration in screen order.
    // A link address that is not an integer shows the conversion error and
    // stops the copy there: the fields before it keep their new values.
    bool copyControlsToConfiguration();

    // "Appliquer": copy, save the options to the file, disable the button.
    bool apply();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *addDirectoryRow(QGridLayout *grid, int row, const QString &label, const char *key,
                               bool readOnly);
    QComboBox *addListRow(QGridLayout *grid, int row, const QString &label, const char *key,
                          const QStringList &items);
    void chooseDirectory(QLineEdit *field);
    void changed();
    QGroupBox *buildDirectories();
    QGroupBox *buildSystem();
    QGroupBox *buildNetwork();

    QLineEdit *m_repRacine, *m_repFonctions, *m_repActions, *m_repTraitements, *m_repManips,
        *m_repFichiersInf, *m_repADBasic, *m_linkAddress, *m_ipServeur, *m_port;
    QCheckBox *m_enregStats, *m_showAlphaBlending, *m_enReseau;
    QComboBox *m_nbProcess, *m_numProcess, *m_levelAppli, *m_levelRecupGene, *m_systemType,
        *m_adBasicVersion, *m_mode, *m_levelAfficher;
    QWidget *m_networkPanel;
    QPushButton *m_apply;
    THelpForm *m_help = nullptr; // created when help is first asked for
    bool m_loading = false;
};

} // namespace tavilo::shell
