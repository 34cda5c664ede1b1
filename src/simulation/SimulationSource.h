#pragma once

#include "document/XMLClasses.h"

#include <QString>
#include <QStringList>

namespace tavilo::settings {
struct Configuration;
}

namespace tavilo::simulation {

// What the generation reads of the configuration.
struct SourceSettings
{
    QString rootDirectory;        // RepRacine (with its separator): where StimuliClass.pas lies
    QString descriptionDirectory; // RepFichiersInf: the functions' description files
    int nbProcess = 1;            // NbProcess and NumProcess number the channels' data
    int numProcess = 1;
    QString systemType;           // SystemType: the code of the functions that depend on it
};

SourceSettings sourceSettings(const settings::Configuration &configuration);

// The position (from 1) of the first trial type of that name; throws when
// the document has none.
int trialTypePosition(const document::TXMLROOTType &root, const QString &name);

// The Pascal source of the simulation library of the trial type at
// `position` (from 1) among the document's trial types: a library "ST" +
// position exporting INIT, EVENT and FINISH, which a host drives sample by
// sample as the real-time system drives the ADbasic program of the same
// trial type. One item per line; an item may itself hold line breaks (the
// blocks' frames).
//
// Every function of the trial type is expanded again on the way, and each
// serial sensor contributes the code of a function built for it and removed
// again, so the document is marked modified.
//
// Throws tavilo::Error, before anything is generated, for a trial type
// without its DEBUT block in first place or without a FIN block, an
// internal channel whose format is neither "Flottant" nor "Entier", and a
// channel whose name cannot be a Pascal variable.
QStringList generateSimulationSource(const document::TXMLROOTType &root, int position,
                                     const SourceSettings &settings);

// The same source with, for each of its items, what it came from when that
// is a part of the trial type the user can change: "bloc 2 "BLOC - NORMAL",
// fonction 1 "Filtrage" (GainOffset)", "bloc 2.1 "Pour V allant de 1 à 3""
// for a block's own lines, "capteur série "P" (port 1)"; empty for the
// library's frame and the channels' code. A compiler's message about a line
// can then name the block and the function to mend.
struct AnnotatedSource
{
    QStringList lines;
    QStringList origins; // one per item of `lines`

    // The origin of line `fileLine` (from 1) of the source as written.
    QString originOfFileLine(int fileLine) const;
};
AnnotatedSource generateAnnotatedSimulationSource(const document::TXMLROOTType &root, int position,
                                                 const SourceSettings &settings);

// Whether `name` can name a variable of the generated library: a Pascal
// identifier that is neither a reserved word nor a name the library
// declares itself.
bool isPascalVariableName(const QString &name);

} // namespace tavilo::simulation
