#pragma once

// What the simulation tests share: their data, the program's resources (the
// DCC32 wrapper, taviLib, StimuliClass.pas) as the root directory, and an
// application object, which the runner's host process needs to be found
// beside the test and its signals need to be delivered.

#include "support/TestDocument.h"

#include "simulation/SimulationBuild.h"
#include "simulation/SimulationSource.h"

#include <QCoreApplication>
#include <QStringList>

#include <memory>

namespace tavilo::test {

inline QString simulationData(const QString &name = {})
{
    return QStringLiteral(TAVILO_TEST_DATA_DIR "/simulation/") + name;
}

inline QString resourceRoot()
{
    return QStringLiteral(TAVILO_RESOURCE_DIR "/");
}

inline simulation::SourceSettings testSourceSettings()
{
    return {resourceRoot(), simulationData(QStringLiteral("Inf/")), 1, 1, QStringLiteral("ADWINPRO")};
}

inline void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "tavilo_simulation_tests";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

inline QString reportText(const simulation::CompileResult &result)
{
    QStringList lines;
    for (const simulation::ReportLine &line : result.lines)
        lines << line.text;
    return lines.join(QLatin1Char('\n'));
}

} // namespace tavilo::test
