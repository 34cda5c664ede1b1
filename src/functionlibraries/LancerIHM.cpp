// The entry point every function library of this folder exports; the
// program calls it once per edit with its application object (see
// FunctionDialog.h for what it does).

#include "functionlibraries/FunctionDialog.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT void LancerIHM(QCoreApplication *application)
{
    tavilo::functionlibraries::runFunctionLibrary(application, tavilo::functionlibraries::functionDeclaration());
}
