/*
 * Holds the program-wide settings record, built from the defaults on first call.
 */
#include "shell/Configuration.h"

namespace tavilo::shell {

Configuration &programConfiguration()
{
    static Configuration configuration = defaultConfiguration(defaultBaseDirectory());
    return configuration;
}

} // namespace tavilo::shell
