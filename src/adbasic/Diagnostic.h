#pragma once

#include <QList>
#include <QString>

namespace tavilo::adbasic {

// One error: the file it is in, its line (from 1), the message in French.
struct Diagnostic
{
    QString file;
    int line = 0;
    QString message;
};

using Diagnostics = QList<Diagnostic>;

// After this many errors the compiler stops: the first ones are the ones
// worth reading.
inline constexpr int MaxDiagnostics = 100;

} // namespace tavilo::adbasic
