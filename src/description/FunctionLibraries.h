#pragma once

#include "document/XMLClasses.h"
#include "hardware/InfoCanaux.h"

#include <QString>
#include <QStringList>

class QObject;

namespace tavilo::settings {
struct Configuration;
}

namespace tavilo::description {

// The function libraries an Action or a Traitement can be given: the
// shared libraries (platform suffix) of the Actions directory (RepActions)
// or of the Traitements directory (RepTraitements). A library's name is its
// file name with the first occurrence of the suffix removed ("Filtre.so"
// gives "Filtre"); it is what FICHIER holds.
QStringList libraryNames(const QString &directory);

// The caption of a library's item in the "Affecter" menus.
QString assignCaption(const QString &libraryName); // Affecter "name"

// "Aucun fichier "Action" n'est présent !" for genre "A", the Traitement
// message otherwise.
QString noLibraryMessage(const QString &genre);

// Throws tavilo::Error for a function that has no library (a Stimulus).
void requireLibraryFunction(const document::TXMLFONCTIONType &function);

// Whether a library name names a file of the library directory and nothing
// else: no directory separator ("/" or "\"), no ":" and no "..". An empty
// name is bare (it names no library: calling it fails as not found).
bool isBareLibraryName(const QString &name);

// Where the libraries and their exchange document are (directories ending
// with the separator): RepActions, RepTraitements, RepFonctions.
struct LibraryPlaces
{
    QString actions;
    QString traitements;
    QString functions;
};
LibraryPlaces libraryPlaces(const settings::Configuration &configuration);

// RepActions for genre "A", RepTraitements otherwise, then the library name
// and the platform suffix.
QString libraryPath(const LibraryPlaces &places, const QString &genre, const QString &library);
// RepFonctions + "Echange.xml".
QString exchangeFilePath(const LibraryPlaces &places);

// How a library finds the exchange document: while LancerIHM runs, the
// application object it receives carries this dynamic property, a QString
// holding the functions directory (RepFonctions, ending with the separator);
// the library reads and rewrites that directory's "Echange.xml".
inline constexpr char FunctionsDirectoryProperty[] = "RepFonctions";

// The entry point every function library exports:
//     extern "C" void LancerIHM(QCoreApplication *application);
// It shows the library's dialog and returns when the dialog is closed.
inline constexpr char EntryPointName[] = "LancerIHM";

// Loads the library at `path`, calls its LancerIHM once with `application`
// (whose FunctionsDirectoryProperty is set to `functionsDirectory` for the
// call) and unloads it. Throws tavilo::Error with
// "La DLL suivante est introuvable "path"" when it cannot be loaded and
// "Impossible de charger la DLL "path"" when LancerIHM is missing.
void runLibrary(const QString &path, QObject *application, const QString &functionsDirectory);

// The edit of an Action or a Traitement through its library: writes the
// exchange document for `function` as library `library` (its own FICHIER
// for an edit, the chosen one for an assignment), runs the library, reads
// the rewritten document back and checks all of it, then applies it and
// returns true; the caller then regenerates the function's code. A library
// that leaves the document as it was sent (its dialog cancelled) changes
// nothing: the function stays byte for byte as it was, FICHIER included,
// and the result is false. When anything fails (a library name that is not
// bare, a library that cannot be loaded or lacks LancerIHM, an unusable
// exchange document) the function is left exactly as it was, FICHIER
// included, and tavilo::Error says why.
bool callFunctionLibrary(document::TXMLFONCTIONType function, const QString &library,
                         const LibraryPlaces &places, const hardware::TInfoCanaux &table, QObject *application);

} // namespace tavilo::description
