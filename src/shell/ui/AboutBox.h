#pragma once

#include <QDialog>

namespace tavilo::shell {

// "A propos de...": the program, its version and what it is for.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *parent = nullptr);
};

} // namespace tavilo::shell
