#pragma once
// The script commands that work the run-time designer the way a user's
// mouse and keyboard do (listed with the other commands in HostScript.h).
// They act on the designed form: the form whose designer is active, else
// the first shown form that has a designer.
#include <string>

// Whether the command word (the line's first) is a designer command.
bool IsDesignCommand(const std::string& Command);
// Runs one designer command line; EScriptError when the designed form, a
// control, a tool window or a menu item named is missing or the user could
// not do what the line asks. Errors of the form's own handlers are shown as
// the application shows them.
void RunDesignCommand(const std::string& Line);
