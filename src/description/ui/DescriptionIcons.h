#pragma once

#include <QIcon>
#include <QString>

namespace tavilo::description {

// The icons of the description page: "Icons/" + name + ".svg" of the root
// directory (RepRacine), or a standard icon of the style when the file is
// missing. Names: delete_edit, write_obj, pin, action, traitement, stimulus,
// bloc_debut, bloc_fin, bloc_if, bloc_for_do.
QIcon descriptionIcon(const QString &name);

// The icon of a function kind ("A", "T", "S").
QIcon kindIcon(const QString &genre);

} // namespace tavilo::description
