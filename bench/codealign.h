#pragma once
// A loop's speed can hang on its address: on some processors a short loop
// that straddles a 64-byte line of code runs a third slower than the same
// loop within one line, so a score would move with any unrelated change that
// shifts the code. A workload calls startCodeLine() just before its hot
// loop: the assembler pads to the next 64-byte boundary (64 is also the
// alignment of the section), so the loop lies at the same place within its
// lines wherever the compiler and linker put the function. The padding runs
// once each time the loop is entered, which the workloads do rarely.
// brontel-bench measures the workloads built at several offsets.

namespace bench {

#if defined(__GNUC__) || defined(__clang__)
[[gnu::always_inline]] inline void startCodeLine()
{
    asm volatile(".p2align 6");
}
#else
inline void startCodeLine() {}
#endif

} // namespace bench
