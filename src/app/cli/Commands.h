#pragma once

#include "app/cli/CommandLine.h"

namespace cli {

class Console;

// The whole command: the arguments after the program name in, messages out, the exit code
// back. A call opens the installation as the program's start-up does and runs the very
// operations of the windows on it.
int run(const QStringList& arguments, Console& console);

} // namespace cli
