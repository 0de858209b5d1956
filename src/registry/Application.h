#pragma once

namespace ardeno::registry {

// Builds the application's objects in order (data module, main window, wait window) and runs the
// event loop. Returns the exit code.
int runArdeno(int argc, char** argv);

} // namespace ardeno::registry
