/*
 * Builds the modest dialog that shows the program name, a version, a short description and the Qt
 * version, with an OK button that accepts it.
 */
#include "shell/ui/AboutBox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace tavilo::shell {

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("A propos de Tavilo"));

    // The application's own version wins; the compiled-in TAVILO_VERSION stands in when none was
    // set.
    const QString version = QApplication::applicationVersion().isEmpty()
                                ? QStringLiteral(TAVILO_VERSION)
                                : QApplication::applicationVersion();
    // The two-argument arg() fills %1 and %2 in one pass, so a "%2" inside the version would stay
    // as it is. The version is escaped because the label renders its text as HTML.
    auto *text = new QLabel(
        QStringLiteral("<h2>Tavilo %1</h2>"
                       "<p>Conception, simulation et préparation d'expériences temps réel "
                       "pour les systèmes d'acquisition ADwin.</p>"
                       "<p>Un protocole (fichier « .tvl ») décrit toute l'expérience : voies, "
                       "séquences types, options d'exécution, sessions et sujets.</p>"
                       "<p><small>Construit avec Qt %2.</small></p>")
            .arg(version.toHtmlEscaped(), QString::fromLatin1(qVersion())),
        this);
    text->setWordWrap(true);
    text->setTextFormat(Qt::RichText);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

} // namespace tavilo::shell
