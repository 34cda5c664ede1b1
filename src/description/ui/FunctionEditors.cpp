#include "description/ui/FunctionEditors.h"

#include "description/FunctionLibraries.h"
#include "description/Regeneration.h"
#include "pages/UserPrompts.h"
#include "shell/Configuration.h"

#include <QCoreApplication>

namespace tavilo::description {

namespace {

FunctionEditors::Editor unavailable(const QString &editor)
{
    // The name is captured by copy, as the callable outlives this call.
    return [editor](QWidget *parent, document::TXMLFONCTIONType &function) {
        pages::inform(parent, QStringLiteral("%1 n'est pas encore disponible dans cette version de Tavilo : la "
                                             "fonction \"%2\" n'a pas été modifiée.")
                                  .arg(editor, function.TITRE()));
        return false;
    };
}

} // namespace

FunctionEditors::LibraryEditor functionLibraryEditor()
{
    return [](QWidget *, document::TXMLFONCTIONType &function, const QString &library) {
        // The configuration and the channel table are fetched on each run, not captured when the
        // editor is created.
        const shell::Configuration &configuration = shell::programConfiguration();
        return callFunctionLibrary(function, library, libraryPlaces(configuration),
                                   channelTable(rootOf(function), configuration), QCoreApplication::instance());
    };
}

FunctionEditors unavailableFunctionEditors()
{
    const FunctionEditors::Editor library = unavailable(QStringLiteral("L'éditeur des fonctions Action et Traitement"));
    return {unavailable(QStringLiteral("L'éditeur de stimuli")),
            [library](QWidget *parent, document::TXMLFONCTIONType &function, const QString &) {
                // The library name is dropped, so the message is the same whichever library was
                // chosen.
                return library(parent, function);
            }};
}

} // namespace tavilo::description
