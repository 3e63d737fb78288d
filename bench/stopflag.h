#pragma once
// The flag a test run or a burn-in reads to learn that it must stop. The
// windows keep it in the Tag of the button that raises it (the progress
// window's "Отмена", the burn-in window's "Остановить"); the terminal mode
// keeps its own.

namespace bench {

// Every check compares the flag with StopRequested: any other value lets the
// run or the burn-in go on.
constexpr int StopRequested = 1;
// At start-up, and again after a run that did not finish, so that a late
// cancel click does not stop the next run at its first check.
constexpr int StopCleared = 0;
// The burn-in window's flag once its burn-in has returned (the next burn-in
// starts from it).
constexpr int BurnInEnded = 10;

} // namespace bench
