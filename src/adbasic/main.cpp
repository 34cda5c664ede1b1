// The stand-in for the ADbasic compiler and editor, installed as
// RepADBasic + "ADbasicCompiler" and "ADbasic". With /M it compiles the
// source the way the program's compilation step expects (".ERR" or process
// file beside the source); with a file alone it opens the file in the
// desktop's text editor.

#include "adbasic/Compiler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

using namespace tavilo;

namespace {

bool openInEditor(const QString &file)
{
#ifdef Q_OS_WIN
    return QProcess::startDetached(QStringLiteral("notepad.exe"), {file});
#else
    return QProcess::startDetached(QStringLiteral("xdg-open"), {file});
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    const adbasic::Invocation invocation = adbasic::parseCommandLine(arguments);

    if (!arguments.contains(QStringLiteral("/M"), Qt::CaseInsensitive)) {
        if (invocation.source.isEmpty() || !invocation.problems.isEmpty()) {
            std::fprintf(stderr, "usage : %s /M \"FICHIER.BAS\" /SP|/SG|/SGII|/SPII /P9|/P11 /PNn\n"
                                 "        %s FICHIER  (ouvre le fichier dans l'éditeur de texte)\n",
                         argv[0], argv[0]);
            return 2;
        }
        return openInEditor(invocation.source) ? 0 : 1;
    }
    if (invocation.source.isEmpty()) {
        for (const QString &problem : invocation.problems)
            std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
        return 2;
    }

    // Installed in <root>/ADwin/ADbasic/: the system's declaration files
    // are beside it, the program's own files two folders up.
    const QString own = QCoreApplication::applicationDirPath();
    const QString root = QFileInfo(own + QStringLiteral("/../..")).absoluteFilePath();
    return adbasic::compile(invocation, {own, root});
}
