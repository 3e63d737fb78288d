#pragma once
// The run's progress on standard error: a bar redrawn in place on a
// terminal, one line per repetition elsewhere.
#include <QString>

namespace terminal {

class Progress {
public:
    // The bar's length: every repetition of every pass.
    explicit Progress(int totalRepetitions);
    // A bar left without its last word (the run failed) ends its line, so
    // an error line starts on its own.
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // The threaded pass: its lines name the threads.
    void startThreadedPass(int threads);
    void repetitionStarted(int test, int repetition, int repetitions);
    // The last word, and the bar's line left behind.
    void end(bool cancelled);

private:
    void show(const QString& what) const;

    const bool onTerminal;
    const int total;
    int done = 0;
    bool ended = false;
    QString passText;
};

} // namespace terminal
