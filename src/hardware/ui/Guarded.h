#pragma once

#include "platform/Error.h"
#include "shell/ui/UserPrompts.h"

#include <utility>

namespace tavilo::hardware {

// Runs an editor operation; an error of the model stops it and its message
// reaches the user, as the program's standard error box does. Returns
// whether the operation ran to its end.
template <class Operation>
bool guarded(QWidget *parent, Operation &&operation)
{
    try {
        std::forward<Operation>(operation)();
        return true;
    } catch (const Error &error) {
        shell::showError(parent, error.message());
        return false;
    }
}

} // namespace tavilo::hardware
