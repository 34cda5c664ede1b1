/*
 * Gathers the questions put to the user behind one replaceable object. Callers reach it through
 * prompts(), which returns the dialogs defined here until setPrompts installs another object. File
 * filters arrive as description and pattern pairs separated by bars and are converted before Qt's
 * file dialogs see them.
 */
#include "pages/UserPrompts.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace tavilo::pages {

namespace {

UserPrompts g_dialogs;
// Never null: setPrompts puts the default object back when given nullptr.
UserPrompts *g_current = &g_dialogs;

QMessageBox::Icon iconFor(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Information:
        break;
    }
    return QMessageBox::Information;
}

const QString kTitle = QStringLiteral("Tavilo");

} // namespace

void UserPrompts::message(QWidget *parent, const QString &text, MessageKind kind)
{
    QMessageBox box(iconFor(kind), kTitle, text, QMessageBox::Ok, parent);
    box.exec();
}

bool UserPrompts::confirm(QWidget *parent, const QString &text, MessageKind kind)
{
    QMessageBox box(iconFor(kind), kTitle, text, QMessageBox::Yes | QMessageBox::No, parent);
    // Closing the box without choosing counts as No.
    return box.exec() == QMessageBox::Yes;
}

// Returns true to abort. Any result other than Retry is an abort, so closing the box never repeats
// the operation.
bool UserPrompts::abortOrRetry(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, kTitle, text, QMessageBox::Abort | QMessageBox::Retry, parent);
    box.button(QMessageBox::Abort)->setText(QStringLiteral("Abandonner"));
    box.button(QMessageBox::Retry)->setText(QStringLiteral("Recommencer"));
    return box.exec() != QMessageBox::Retry;
}

// Returns an empty string when the user cancels.
QString UserPrompts::openFile(QWidget *parent, const QString &title, const QString &directory,
                              const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, title, directory, toolkitFilter(filter));
}

QString UserPrompts::saveFile(QWidget *parent, const QString &title, const QString &proposedPath,
                              const QString &filter, const QString &defaultSuffix)
{
    QFileDialog dialog(parent, title, proposedPath, toolkitFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added by the dialog only when the typed name has no suffix.
    dialog.setDefaultSuffix(defaultSuffix);
    // A folder (one that exists, or a path ending with a separator) is where
    // the dialog starts; only a file's path is proposed as the name.
    const bool folder = proposedPath.endsWith(u'/') || proposedPath.endsWith(QDir::separator())
                        || QFileInfo(proposedPath).isDir();
    // Selecting a folder here would propose its name as the file to save.
    if (!proposedPath.isEmpty() && !folder)
        dialog.selectFile(proposedPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString UserPrompts::directory(QWidget *parent, const QString &title, const QString &start)
{
    return QFileDialog::getExistingDirectory(parent, title, start);
}

// Cancelling yields an invalid QColor, so callers must test isValid() before using the result.
QColor UserPrompts::colour(QWidget *parent, const QString &title, const QColor &initial)
{
    return QColorDialog::getColor(initial, parent, title);
}

UserPrompts &prompts()
{
    return *g_current;
}

// Ownership stays with the caller: the replacement must outlive its use here, or be withdrawn
// first by passing nullptr.
void setPrompts(UserPrompts *replacement)
{
    g_current = replacement ? replacement : &g_dialogs;
}

// For example, "Textes|*.txt;*.csv|Tous|*.*" becomes "Textes (*.txt *.csv);;Tous (*.*)".
QString toolkitFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Takes parts two by two; a last description without a pattern is dropped, and an empty filter
    // gives an empty result.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        // The two-argument arg() substitutes both at once, so a "%2" inside a description is not
        // replaced by the patterns.
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return filters.join(QStringLiteral(";;"));
}

} // namespace tavilo::pages
