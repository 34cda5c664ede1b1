#pragma once

#include "execoptions/FileNaming.h"

#include <QGroupBox>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QRadioButton;

namespace tavilo::execoptions {

// "Format des fichiers de sauvegarde": the default naming or a custom one,
// written to the document at every click, with an example file name built
// from the document's first channel, trial type and session.
class FileNamingPanel : public QGroupBox
{
    Q_OBJECT

public:
    explicit FileNamingPanel(QWidget *parent = nullptr);

    // Sets the controls from the document and remembers its first channel
    // for the example.
    void load(const QString &firstChannel);
    void clear();

private:
    void defaultChosen();
    void customChosen();
    void optionClicked();
    void showNaming(const FileNaming &naming);
    FileNaming namingShown() const;
    void showExample();

    QRadioButton *m_default;
    QRadioButton *m_custom;
    QGroupBox *m_options;
    QCheckBox *m_channelName;
    QCheckBox *m_trialTypeName;
    QRadioButton *m_sessionName;
    QRadioButton *m_sessionNumber;
    QButtonGroup *m_session;
    QCheckBox *m_trialNumber;
    QLabel *m_example;
    QString m_firstChannel;
};

} // namespace tavilo::execoptions
