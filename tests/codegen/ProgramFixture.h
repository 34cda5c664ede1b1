#pragma once

// Assembling programs in tests: a configuration per system type, the
// generated lines with the machine's root directory written "$RACINE/"
// (as the golden files hold them), and the stand-in compiler's verdict.

#include "CodeDump.h"
#include "support/TestDocument.h"

#include "adbasic/Checker.h"
#include "codegen/AdbasicAssembly.h"
#include "platform/TextFile.h"
#include "settings/Configuration.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavilo::testsupport {

inline QString resourceRoot()
{
    return QStringLiteral(TAVILO_RESOURCE_DIR "/");
}

// The default configuration with the program's own files as root.
inline settings::Configuration configurationFor(const QString &systemType, int adBasicVersion, int numProcess = 1)
{
    settings::Configuration c = settings::defaultConfiguration(QDir::tempPath());
    c.RepRacine = resourceRoot();
    c.RepFichiersInf = resourceRoot() + QStringLiteral("Fonctions/Inf/");
    c.RepADBasic = resourceRoot() + QStringLiteral("ADwin/ADbasic/");
    c.SystemType = systemType;
    c.processorLetter = settings::processorLetterFor(systemType);
    c.adBasicVersion = adBasicVersion;
    c.NumProcess = numProcess;
    c.NbProcess = std::max(numProcess, 1);
    return c;
}

inline QStringList portable(QStringList lines)
{
    for (QString &line : lines)
        line.replace(resourceRoot(), QStringLiteral("$RACINE/"));
    return lines;
}

// Golden programs are kept as UTF-8 text; a run with TAVILO_UPDATE_GOLDENS
// set writes them anew (to be read and committed by hand).
inline void expectGolden(const QStringList &program, const QString &name)
{
    const QStringList lines = portable(program);
    const QString path = dataDirectory() + QStringLiteral("golden/") + name;
    if (qEnvironmentVariableIsSet("TAVILO_UPDATE_GOLDENS"))
        platform::writeTextFile(path, lines, platform::TextEncoding::Utf8, QStringLiteral("\n"));
    const QStringList expected = golden(name);
    EXPECT_EQ(lines.size(), expected.size()) << name.toStdString();
    for (qsizetype k = 0; k < std::min(lines.size(), expected.size()); ++k) {
        if (lines[k] != expected[k]) {
            ADD_FAILURE() << name.toStdString() << " ligne " << k + 1 << " :\n  obtenu  : " << lines[k].toStdString()
                          << "\n  attendu : " << expected[k].toStdString();
            return;
        }
    }
}

// The stand-in compiler reads the program as the compilation step writes
// it: ANSI, CR LF, system declarations in RepADBasic.
inline adbasic::Diagnostics compileProgram(const QStringList &program, const QString &name = QStringLiteral("ST.BAS"))
{
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    platform::writeTextFile(path, program, platform::TextEncoding::Windows1252, QStringLiteral("\r\n"));
    return adbasic::checkSource(path, {resourceRoot() + QStringLiteral("ADwin/ADbasic")});
}

inline std::string describe(const adbasic::Diagnostics &diagnostics)
{
    std::string text;
    for (const auto &d : diagnostics)
        text += QStringLiteral("%1:%2: %3\n").arg(d.file).arg(d.line).arg(d.message).toStdString();
    return text;
}

inline QStringList assemble(const document::TXMLROOTType &root, int k, const settings::Configuration &c,
                            codegen::MessageLines *messages = nullptr)
{
    codegen::MessageLines ignored;
    return codegen::assembleProgram(root, k, c, messages ? *messages : ignored);
}

} // namespace tavilo::testsupport
