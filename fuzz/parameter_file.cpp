// A subject's parameter file (".prm") as the subjects page shows it.

#include "FuzzCheck.h"

#include "organisation/ParameterFile.h"

// Builds the table for two channels, P1 and P2, from the input bytes and checks that it is
// visible, has no more messages than header cells and holds no line feed in the cells of its rows.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tavilo;
    const QStringList channels{QStringLiteral("P1"), QStringLiteral("P2")};
    const organisation::ParameterTable table = organisation::parameterTableOf(channels, fuzz::bytesOf(data, size));
    fuzz::require(table.visible, "an existing file is not shown");
    fuzz::require(table.messages.size() <= table.header.size(), "more messages than header cells");
    for (const QStringList &row : table.rows) {
        for (const QString &cell : row)
            fuzz::require(!cell.contains(u'\n'), "a cell spans two lines");
    }
    return 0;
}
