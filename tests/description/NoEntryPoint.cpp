// A shared library that is not a function library: it exports no LancerIHM.

#include <QtGlobal>

extern "C" Q_DECL_EXPORT int AutreChose()
{
    return 1;
}
