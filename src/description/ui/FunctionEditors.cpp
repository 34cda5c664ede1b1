#include "description/ui/FunctionEditors.h"

#include "shell/ui/UserPrompts.h"

namespace tavilo::description {

namespace {

FunctionEditors::Editor unavailable(const QString &editor)
{
    return [editor](QWidget *parent, document::TXMLFONCTIONType &function) {
        shell::inform(parent, QStringLiteral("%1 n'est pas encore disponible dans cette version de Tavilo : la "
                                             "fonction \"%2\" n'a pas été modifiée.")
                                  .arg(editor, function.TITRE()));
        return false;
    };
}

} // namespace

FunctionEditors unavailableFunctionEditors()
{
    return {unavailable(QStringLiteral("L'éditeur de stimuli")),
            unavailable(QStringLiteral("L'éditeur des fonctions Action et Traitement"))};
}

} // namespace tavilo::description
