#pragma once

// brontel --run [--tests 1,3,5] [--repetitions N] [--report FILE [--note TEXT]] [--json]
// Runs the benchmark from a terminal or a script: no window, no display.
// Returns the exit status: 0 done, 1 the report file failed, 2 a wrong
// option, 130 interrupted (Ctrl+C).
int runInTerminal(int argc, char* argv[]);
