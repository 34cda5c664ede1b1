#include "shell/ui/HelpForm.h"

#include "shell/ui/HelpView.h"

#include <QVBoxLayout>

namespace tavilo::shell {

THelpForm::THelpForm(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_view(new HelpView(this))
{
    setObjectName(QStringLiteral("HelpForm"));
    setWindowTitle(QStringLiteral("Aide de Tavilo"));
    // Left open, it must not keep the program alive after the main window.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(640, 720);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

} // namespace tavilo::shell
