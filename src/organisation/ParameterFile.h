#pragma once

#include "document/XMLClasses.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tavilo::organisation {

// A subject's parameter file (".prm"): a header line naming parameter
// channels, then one line of values per trial, cells separated by ";".
// The program reads it for display and never writes it.

// The names of the internal channels of kind "PARAMETRE", in document order.
QStringList parameterChannelNames(const document::TXMLROOTType &root);

// "a;b;c" -> a, b, c; a cell after the last ";" counts, a trailing ";" adds
// no empty cell, so "a;b;" -> a, b.
QStringList splitParameterLine(const QString &line);

QString unknownParameterMessage(const QString &name);

// What the parameter grid shows for one subject.
struct ParameterTable
{
    bool visible = false;      // hidden when there is nothing to show
    QStringList header;        // column titles after the row-number column
    QList<QStringList> rows;   // one per trial line, cells as read
    QStringList messages;      // one per header cell that is no parameter channel
};

// Visible when the document has a parameter channel and the file exists. An
// empty file shows the parameter channel names as its header and no rows.
// Throws platform::FileError when the file exists but cannot be read.
ParameterTable loadParameterTable(const document::TXMLROOTType &root, const QString &path);
// The table for the content of an existing file, given the names of the
// parameter channels (not empty).
ParameterTable parameterTableOf(const QStringList &channels, const QByteArray &content);

} // namespace tavilo::organisation
