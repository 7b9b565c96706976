#pragma once

// When the process was started by a start-up benchmark as its child, runs
// that start up to the first paint and returns the exit code; -1 otherwise.
int RunStartChild(int argc, char** argv);
