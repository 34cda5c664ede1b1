/*
 * Provides the one shared signal hub, created on first use.
 */
#include "pages/ProgramEvents.h"

namespace tavilo::pages {

ProgramEvents &ProgramEvents::instance()
{
    static ProgramEvents events;
    return events;
}

} // namespace tavilo::pages
