#pragma once

// The terminal mode: no window, no display.
//   brontel --run [--tests 1,3,5] [--repetitions N] [--threads N|all]
//                 [--report FILE [--note TEXT]] [--json] [--save-result NAME [--database FILE]]
//   brontel --burn-in [--duration SECONDS] [--max-temp C] [--json]
//   brontel --help | --version
// Returns the exit status, one of ExitStatuses in terminal/output.h.
int runInTerminal(int argc, char* argv[]);
