/*
 * Maps the configuration's system type text to a SystemKind by exact, case-sensitive comparison,
 * so that "ADWINPRO" and "ADWINPRO II" stay distinct and a different spelling, even in lower case,
 * gives Unknown.
 */
#include "codegen/SystemTypes.h"

namespace tavilo::codegen {

SystemKind systemKind(const QString &systemType)
{
    if (systemType == QLatin1String("ADWINPRO"))
        return SystemKind::Pro;
    if (systemType == QLatin1String("ADWINGOLD"))
        return SystemKind::Gold;
    if (systemType == QLatin1String("ADWINPRO II"))
        return SystemKind::Pro2;
    if (systemType == QLatin1String("ADWINGOLD II"))
        return SystemKind::Gold2;
    if (systemType == QLatin1String("ADWINPRO II Old Cards"))
        return SystemKind::Pro2OldCards;
    return SystemKind::Unknown;
}

} // namespace tavilo::codegen
