#pragma once

#include <QString>
#include <QStringList>

namespace tavilo::document {
class TXMLROOTType;
}

namespace tavilo::hardware {

// The experiment's name and free description, written as the user types
// them (the general sampling frequency has its own operation, since it
// rescales the channels: GeneralFrequency.h).
void setExperimentName(const document::TXMLROOTType &root, const QString &name);

// Replaces the whole description: one DESCRIPTIF item per line, in order.
void setExperimentDescription(const document::TXMLROOTType &root, const QStringList &lines);
QStringList experimentDescription(const document::TXMLROOTType &root);

} // namespace tavilo::hardware
