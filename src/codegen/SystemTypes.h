#pragma once

#include <QString>

namespace tavilo::codegen {

// The ADwin system types (configuration SystemType) as the generators tell
// them apart. An unknown text selects none of the system-specific lines.
enum class SystemKind { Pro, Gold, Pro2, Gold2, Pro2OldCards, Unknown };

SystemKind systemKind(const QString &systemType);

// The Pro family's serial and CAN routines take the module number 1 first;
// the Gold family's do not.
inline bool isProFamily(SystemKind kind)
{
    return kind == SystemKind::Pro || kind == SystemKind::Pro2 || kind == SystemKind::Pro2OldCards;
}

inline bool isGoldFamily(SystemKind kind)
{
    return kind == SystemKind::Gold || kind == SystemKind::Gold2;
}

} // namespace tavilo::codegen
