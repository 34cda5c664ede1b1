#pragma once

#include "settings/Configuration.h"

namespace tavilo::shell {

// The configuration record and its operations live in the settings layer;
// the shell, the pages and the command-line companion name them from here.
using settings::Configuration;
using settings::ConfigurationOverride;
using settings::addRecentFile;
using settings::defaultBaseDirectory;
using settings::defaultConfiguration;
using settings::defaultConfigurationPath;
using settings::loadConfiguration;
using settings::processorLetterFor;
using settings::saveOptions;
using settings::saveRecentFiles;
using settings::saveWindowPlacement;

// The one program-wide record: loaded at start by the program or the
// command-line companion, read by the shell and the pages, which hand the
// values a model operation needs down to it.
Configuration &programConfiguration();

} // namespace tavilo::shell
