/*
 * Derives the simulated system from the configuration and makes sure a trial type has a compiled
 * process file to load on it. prepareProcess reuses the file found at processFilePath when it is
 * recent enough; otherwise it assembles the source, compiles it and checks that the file has
 * appeared. Failures leave as Error exceptions with a French message.
 */
#include "trialrun/RigSetup.h"

#include "codegen/AdbasicAssembly.h"
#include "codegen/Compilation.h"
#include "codegen/SystemTypes.h"
#include "document/XMLClasses.h"
#include "platform/Error.h"
#include "settings/Configuration.h"

#include <QFileInfo>

namespace tavilo::trialrun {

adwin::AdwinSystem::Setup systemSetup(const settings::Configuration &c)
{
    adwin::AdwinSystem::Setup setup;
    setup.processCount = c.NbProcess;
    // The compiler of ADbasic 4 compiles for the ADwin-Pro whatever the
    // system (the compile command says /SP /P9).
    if (c.adBasicVersion == 4) {
        // Returning here skips the system type altogether, so an unknown one raises no error with
        // this compiler version.
        setup.system = QStringLiteral("SP");
        setup.processor = 9;
        return setup;
    }
    switch (codegen::systemKind(c.SystemType)) {
    case codegen::SystemKind::Pro:
        setup.system = QStringLiteral("SP");
        setup.processor = 9;
        break;
    case codegen::SystemKind::Gold:
        setup.system = QStringLiteral("SG");
        setup.processor = 9;
        break;
    case codegen::SystemKind::Gold2:
        setup.system = QStringLiteral("SGII");
        setup.processor = 11;
        break;
    case codegen::SystemKind::Pro2:
    case codegen::SystemKind::Pro2OldCards:
        setup.system = QStringLiteral("SPII");
        setup.processor = 11;
        break;
    case codegen::SystemKind::Unknown:
        throw Error(QStringLiteral("Type de système \"%1\" inconnu : le système simulé ne sait pas quel processeur "
                                   "il a.")
                        .arg(c.SystemType));
    }
    return setup;
}

QString processFilePath(const settings::Configuration &c, const QString &trialType)
{
    return codegen::sourcesDirectory(c) + trialType + u'.' + codegen::processExtension(c);
}

PreparedProcess prepareProcess(const document::TXMLROOTType &root, int k, const settings::Configuration &c,
                               const QString &documentFile)
{
    const QString name = root.ST().Items(k).NOM();
    PreparedProcess prepared{processFilePath(c, name), false};
    const QFileInfo process(prepared.path);
    // Equal times count as up to date; only a process strictly older than the document is built
    // again.
    if (process.exists() && process.lastModified() >= QFileInfo(documentFile).lastModified())
        return prepared;

    codegen::MessageLines progress; // the execution page's, not this report's
    // Assembly has to come first: the compile step receives only the trial type's name and the
    // configuration, not the document.
    codegen::AssembleTrialType(root, k, c, progress);
    const codegen::CompilationResult result = codegen::compileTrialType(name, c);
    // Without a started compiler there are no error lines to report, so the failure text is passed
    // on alone.
    if (!result.compilerStarted)
        throw Error(result.failure);
    // Success needs both the compiler's verdict and the file itself. The static exists call asks
    // the disk again, whereas the QFileInfo above may answer from its cache.
    if (!result.ok || !QFileInfo::exists(prepared.path)) {
        QString report = QStringLiteral("La séquence type \"%1\" ne compile pas :").arg(name);
        for (const QString &line : result.errorLines)
            report += u'\n' + line;
        // Keeps the report from ending after its heading when the compiler gave no lines.
        if (result.errorLines.isEmpty())
            report += QStringLiteral("\nle compilateur n'a pas écrit le processus \"%1\"").arg(prepared.path);
        throw Error(report);
    }
    prepared.compiled = true;
    return prepared;
}

} // namespace tavilo::trialrun
