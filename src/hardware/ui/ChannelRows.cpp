/*
 * Turns the document's channels into texts for the grids and lists the names already in use. The
 * kind selects the document list to walk, and the column order in channelRows has to follow
 * channelGridHeadings. The name must stay in the first column, because namesTakenBesides reads it
 * from there. No result is kept: each call reads the document again.
 */
#include "hardware/ui/ChannelRows.h"

#include "document/XMLClasses.h"
#include "hardware/ChannelTable.h"
#include "platform/Error.h"
#include "platform/Numbers.h"

namespace tavilo::hardware {

using namespace document;
using platform::formatReal;

QStringList channelGridHeadings(ChannelKind kind)
{
    switch (kind) {
    case ChannelKind::AnalogInput:
        return {QStringLiteral("Nom"), QStringLiteral("Fe"), QStringLiteral("Gain"), QStringLiteral("Numéro"),
                QStringLiteral("Unité")};
    case ChannelKind::AnalogOutput:
        return {QStringLiteral("Nom"), QStringLiteral("Fe"), QStringLiteral("Numéro")};
    case ChannelKind::DigitalInput:
    case ChannelKind::DigitalOutput:
        return {QStringLiteral("Nom"), QStringLiteral("Bit n°")};
    case ChannelKind::Internal:
        return {QStringLiteral("Nom"), QStringLiteral("Type"), QStringLiteral("FE / Num. Param."),
                QStringLiteral("Taille"), QStringLiteral("Format")};
    }
    // A kind without a case gets no headings, just as channelRows gives it no rows and
    // channelCount gives 0.
    return {};
}

QList<QStringList> channelRows(const TXMLROOTType &root, ChannelKind kind)
{
    QList<QStringList> rows;
    switch (kind) {
    case ChannelKind::AnalogInput:
        // A column added or moved here needs the same change in the headings, since cells and
        // headings are matched by position alone.
        for (const TXMLEANType c : root.EAN()) {
            rows.append({c.NOM(), formatReal(c.FE()), QString::number(c.GAIN()), QString::number(c.NUMERO()),
                         c.UNITE()});
        }
        break;
    case ChannelKind::AnalogOutput:
        for (const TXMLSANType c : root.SAN())
            rows.append({c.NOM(), formatReal(c.FE()), QString::number(c.NUMERO())});
        break;
    case ChannelKind::DigitalInput:
        for (const TXMLENUMType c : root.ENUM())
            rows.append({c.NOM(), QString::number(c.NUMERO())});
        break;
    case ChannelKind::DigitalOutput:
        for (const TXMLSNUMType c : root.SNUM())
            rows.append({c.NOM(), QString::number(c.NUMERO())});
        break;
    case ChannelKind::Internal:
        for (const TXMLCANINTType c : root.CANINT()) {
            rows.append({c.NOM(), c.GENRE(), formatReal(c.FENUMPAR()), QString::number(c.TAILLE()),
                         c.FORMAT()});
        }
        break;
    }
    return rows;
}

int channelCount(const TXMLROOTType &root, ChannelKind kind)
{
    switch (kind) {
    case ChannelKind::AnalogInput:
        return root.EAN().Count();
    case ChannelKind::AnalogOutput:
        return root.SAN().Count();
    case ChannelKind::DigitalInput:
        return root.ENUM().Count();
    case ChannelKind::DigitalOutput:
        return root.SNUM().Count();
    case ChannelKind::Internal:
        return root.CANINT().Count();
    }
    return 0;
}

QStringList namesTakenBesides(const TXMLROOTType &root, const settings::Configuration &configuration,
                              ChannelKind kind, int index)
{
    QStringList names;
    // The list is assigned only once the whole table has been built, so after an error the
    // fallback starts from an empty list. It then holds the names of the five kinds, without the
    // serial sensor values that the table adds.
    try {
        names = BuildChannelTable(root, configuration).column(TInfoCanaux::Name);
    } catch (const Error &) {
        // A table that cannot be built (a channel without a period): the
        // channels' own names still count.
        for (const ChannelKind other : {ChannelKind::AnalogInput, ChannelKind::AnalogOutput, ChannelKind::DigitalInput,
                                        ChannelKind::DigitalOutput, ChannelKind::Internal}) {
            for (const QStringList &row : channelRows(root, other))
                names << row.value(0);
        }
    }
    // Removing a single occurrence keeps real duplicates visible: with "a", "b", "a" and the first
    // channel being edited, "b" and "a" remain, so "a" still counts as taken. An index past the
    // last row yields an empty string instead of failing.
    if (index >= 0)
        names.removeOne(channelRows(root, kind).value(index).value(0)); // its own name, once
    return names;
}

} // namespace tavilo::hardware
