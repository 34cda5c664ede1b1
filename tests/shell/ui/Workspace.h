#pragma once

// A root directory of its own for each widget test: a copy of the template,
// of the help and summary files, a configuration file, an experiments folder,
// and scripted answers in place of the dialogs.

#include "support/ScriptedPrompts.h"
#include "support/Widgets.h"

#include "shell/Configuration.h"
#include "shell/CurrentDocument.h"
#include "shell/RandomGenerator.h"
#include "shell/ui/HelpForm.h"
#include "shell/ui/HelpFrame.h"
#include "shell/ui/PageArea.h"
#include "shell/ui/TabSetBar.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace tavilo::test {

inline void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(source, target);
    }
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class Workspace
{
public:
    Workspace()
    {
        const QString resources = QStringLiteral(TAVILO_RESOURCE_DIR);
        QFile::copy(resources + QStringLiteral("/Prototype.tvl"), root() + QStringLiteral("Prototype.tvl"));
        copyTree(resources + QStringLiteral("/Aide"), root() + QStringLiteral("Aide"));
        QDir().mkpath(manips());

        shell::programConfiguration() =
            shell::loadConfiguration(root() + QStringLiteral("Tavilo2.ini"), root());
        shell::programConfiguration().RepManips = manips();
        shell::programRandom().seed(1);
        shell::currentDocument().close();
    }
    ~Workspace() { shell::currentDocument().close(); }

    QString root() const { return m_dir.path() + QLatin1Char('/'); }
    QString manips() const { return root() + QStringLiteral("manips/"); }
    QString iniPath() const { return root() + QStringLiteral("Tavilo2.ini"); }

    // A copy of the example experiment under the experiments folder.
    QString example(const QString &name = QStringLiteral("Reaction.tvl")) const
    {
        const QString path = manips() + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::copy(QStringLiteral(TAVILO_RESOURCE_DIR "/Exemples/Reaction.tvl"), path);
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    ScriptedPrompts prompts;

private:
    QTemporaryDir m_dir;
};

// The parts of the main window and of its dialogs the tests drive, found by
// their class or object names.
inline shell::PageArea *pageArea(const QObject *w) { return child<shell::PageArea>(w); }
inline QTabWidget *pageControl(const QObject *w) { return child<QTabWidget>(w, "PageControl1"); }
inline shell::TabSetBar *tabSet(const QObject *w) { return child<shell::TabSetBar>(w, "TabSet1"); }
inline shell::THelpFrame *helpFrame(const QObject *w) { return child<shell::THelpFrame>(w, "HelpFrame"); }
inline shell::THelpForm *helpForm(const QObject *w) { return child<shell::THelpForm>(w, "HelpForm"); }
inline QPushButton *applyButton(const QObject *w) { return child<QPushButton>(w, "AppliquerButton"); }

} // namespace tavilo::test
