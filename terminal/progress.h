#pragma once
// The run's progress on standard error: a bar redrawn in place on a
// terminal, one line per repetition elsewhere.
#include <QString>

namespace terminal {

class Progress {
public:
    // The bar's length: every repetition of every pass; `of` what each
    // test's repetitions are counted against ("3", "at most 30").
    Progress(int totalRepetitions, const QString& of);
    // A bar left without its last word (the run failed) ends its line, so
    // an error line starts on its own.
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // A repetition on more than one thread names them.
    void repetitionStarted(int test, int repetition, int threads);
    // The last word, and the bar's line left behind.
    void end(bool cancelled);

private:
    void show(const QString& what) const;

    const bool onTerminal;
    const int total;
    const QString of;
    int done = 0;
    bool ended = false;
};

} // namespace terminal
