#pragma once

// The simulated ADwin system as the configuration describes it, and the
// compiled process of a trial type on it.

#include "adwin/AdwinSystem.h"

#include <QString>

namespace tavilo::document {
class TXMLROOTType;
}
namespace tavilo::settings {
struct Configuration;
}

namespace tavilo::trialrun {

// The system the configured compiler compiles for: its switches (/SP, /SG,
// /SGII, /SPII), processor and NbProcess slots. Throws tavilo::Error for an
// unknown system type.
adwin::AdwinSystem::Setup systemSetup(const settings::Configuration &configuration);

// RepManips + "BinSources/" + name + ".T" + processor letter + NumProcess.
QString processFilePath(const settings::Configuration &configuration, const QString &trialType);

struct PreparedProcess
{
    QString path;
    bool compiled = false; // generated and compiled for this run
};

// The process of trial type `k`, generated and compiled first when it is
// missing or older than `documentFile` (as the execution page's
// "Génération" and "Compilation" would). Throws tavilo::Error when the
// program cannot be generated or does not compile, with the compiler's
// lines.
PreparedProcess prepareProcess(const document::TXMLROOTType &root, int k,
                               const settings::Configuration &configuration, const QString &documentFile);

} // namespace tavilo::trialrun
