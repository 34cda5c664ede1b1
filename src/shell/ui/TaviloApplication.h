#pragma once

#include <QApplication>

namespace tavilo::shell {

// The program's application object. An error that a page lets escape from an
// event handler reaches the user as a message box instead of ending the
// program.
class TaviloApplication : public QApplication
{
    Q_OBJECT

public:
    TaviloApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace tavilo::shell
