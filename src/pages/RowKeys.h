#pragma once

#include <QObject>

#include <functional>

class QAbstractItemView;

namespace tavilo::pages {

// The keyboard on a list of items the user edits one by one: Enter (or
// Return) on a selected row opens it, as a double-click does, and Delete
// removes it, as the page's "Supprimer" does. Without a selected row the
// keys do what they do elsewhere.
void bindRowKeys(QAbstractItemView *view, std::function<void()> open, std::function<void()> remove);

} // namespace tavilo::pages
