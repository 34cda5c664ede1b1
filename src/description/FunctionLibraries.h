#pragma once

#include <QString>
#include <QStringList>

namespace tavilo::description {

// The function libraries an Action or a Traitement can be given: the
// shared libraries (platform suffix) of the Actions directory (RepActions)
// or of the Traitements directory (RepTraitements). A library's name is its
// file name with the first occurrence of the suffix removed ("Filtre.so"
// gives "Filtre"); it is what FICHIER holds.
QStringList libraryNames(const QString &directory);

// The caption of a library's item in the "Affecter" menus.
QString assignCaption(const QString &libraryName); // Affecter "name"

} // namespace tavilo::description
