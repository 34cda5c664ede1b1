#pragma once

// Widget tests drive pages, which read the program's configuration: a test
// that changes it keeps one of these for as long as the change must hold.

#include "shell/Configuration.h"

namespace tavilo::test {

// Puts the program's configuration back as it was when this was made.
class SavedProgramConfiguration
{
public:
    SavedProgramConfiguration()
        : m_saved(shell::programConfiguration())
    {
    }
    ~SavedProgramConfiguration() { shell::programConfiguration() = m_saved; }
    SavedProgramConfiguration(const SavedProgramConfiguration &) = delete;
    SavedProgramConfiguration &operator=(const SavedProgramConfiguration &) = delete;

private:
    shell::Configuration m_saved;
};

} // namespace tavilo::test
