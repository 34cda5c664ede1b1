/*
 * Reads and writes the experiment's name and description directly in the document, with no check
 * on the text.
 */
#include "hardware/GeneralParameters.h"

#include "document/XMLClasses.h"

namespace tavilo::hardware {

using namespace document;

void setExperimentName(const TXMLROOTType &root, const QString &name)
{
    root.EXPERIENCE().setNOM(name);
}

void setExperimentDescription(const TXMLROOTType &root, const QStringList &lines)
{
    TXMLDESCRIPTIFTypeList items = root.EXPERIENCE().DESCRIPTIF();
    // Old items go first, so an empty list leaves no description and a shorter one leaves no stale
    // lines.
    items.Clear();
    for (const QString &line : lines)
        items.Add().setTEXT(line);
}

QStringList experimentDescription(const TXMLROOTType &root)
{
    QStringList lines;
    for (const TXMLDESCRIPTIFType item : root.EXPERIENCE().DESCRIPTIF())
        lines << item.TEXT();
    return lines;
}

} // namespace tavilo::hardware
