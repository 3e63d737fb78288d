#pragma once
// What a run's standard error tells by default: a line per test that needs
// the reader's attention, and one summary line. --verbose gives the full
// accounting instead (terminal/text.h, terminal/interference.h).
#include "terminal/measure.h"
#include "platform/core/sysinfo.h"

#include <QStringList>
#include <optional>

namespace terminal {

// The longest a default line grows by its further parts: a reader reads a
// line that fits a terminal, and --verbose has the rest.
constexpr int AttentionWidth = 140;

// A finished test's line, or nothing when it needs no attention: what held
// the run back or what else ran, then how far it varied, the precision it
// missed and its outliers, as many as fit AttentionWidth.
std::optional<QString> attentionLine(const Measured& m, int test, const bench::RepeatRule& rule);

// Each test's line, then the summary: how many tests need attention (and
// that --verbose says more), that other programs cannot be seen, and with
// drift, that a virtual machine's scores drift (driftNoteLine); nothing
// with nothing to say.
QStringList attentionLines(const Measured& m, const bench::RepeatRule& rule, bool drift);

// Whether a virtual machine's run is noted to drift: one repetition of each
// test, not repeated until precise; and the note.
bool driftNote(const bench::RepeatRule& rule, int repetitions, const platform::SystemInfo& system);
QString driftNoteLine();

} // namespace terminal
