/*
 * Builds one shared ProgramEvents object on the first instance() call.
 */
#include "shell/ui/ProgramEvents.h"

namespace tavilo::shell {

ProgramEvents &ProgramEvents::instance()
{
    static ProgramEvents events;
    return events;
}

} // namespace tavilo::shell
