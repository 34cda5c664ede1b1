#pragma once

#include <functional>

class QWidget;

namespace tavilo::pages {

// Runs a user command. An error escaping it (a tavilo::Error, whose message
// is the user's text, or any other standard exception) stops the command and
// is shown in the standard error box; the program goes on. Returns whether
// the command ran to its end.
//
// The failure's first line stays in the main window's status bar until a
// later command runs to its end without any failure inside it
// (ProgramEvents::commandSucceeded, sent for the outermost command only).
bool runCommand(QWidget *parent, const std::function<void()> &command);

} // namespace tavilo::pages
