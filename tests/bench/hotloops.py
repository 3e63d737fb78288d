#!/usr/bin/env python3
"""Each workload's innermost loop, as the built program holds it, starts a
64-byte line of code and spans no more lines than its size needs.

    hotloops.py PROGRAM

The loops are found from the workload functions' symbols (nm) and their
disassembly (objdump): a jump back within a function is a loop's back-edge,
and its target the loop's start. The innermost loop is one that holds no
other; a jump back into the middle of another loop (a rarely taken block laid
out after it, returning) is not a loop of its own. Nothing here depends on
the instructions the compiler chose.
"""
import re
import subprocess
import sys

LINE = 64
WORKLOADS = ["integerWorkload", "extendedWorkload", "columnWorkload", "trigWorkload", "rowWorkload"]
PROGRAM_POLICY = "<bench::WorkloadContext>"

# "  4012a0:\tjne    401280 <...>"; objdump -d --no-show-raw-insn
INSTRUCTION = re.compile(r"^\s*([0-9a-f]+):\s+(\S+)(?:\s+([0-9a-f]+)\b)?")


def workload_symbols(program):
    """test number -> (start, size) of the program's copy of each workload."""
    out = subprocess.run(["nm", "-C", "-S", "--defined-only", program], check=True, capture_output=True,
                         text=True).stdout
    found = {}
    for line in out.splitlines():
        parts = line.split(None, 3)
        if len(parts) < 4 or parts[2].lower() not in ("t", "w"):
            continue
        for test, name in enumerate(WORKLOADS, start=1):
            if f"bench::detail::{name}{PROGRAM_POLICY}(" in parts[3]:
                if test in found:
                    sys.exit(f"{name} is in the program twice")
                found[test] = (int(parts[0], 16), int(parts[1], 16))
    return found


def instructions(program, start, size):
    """(address, mnemonic, direct target or None, next address) of each instruction."""
    out = subprocess.run(["objdump", "-d", "--no-show-raw-insn", "-w", f"--start-address={start:#x}",
                          f"--stop-address={start + size:#x}", program], check=True, capture_output=True,
                         text=True).stdout
    parsed = []
    for line in out.splitlines():
        m = INSTRUCTION.match(line)
        if m and not line.rstrip().endswith(">:"):
            parsed.append((int(m.group(1), 16), m.group(2), int(m.group(3), 16) if m.group(3) else None))
    return [(a, op, t, parsed[i + 1][0] if i + 1 < len(parsed) else start + size)
            for i, (a, op, t) in enumerate(parsed)]


def innermost_loops(code, start, size):
    """[(start, end)) of each innermost loop."""
    loops = {(target, end) for address, op, target, end in code
             if op.startswith(("j", "b")) and target is not None and start <= target <= address < start + size}
    re_entries = {(s, e) for (s, e) in loops if any(o[0] < s < o[1] < e for o in loops)}
    loops -= re_entries
    return sorted(l for l in loops if not any(o != l and l[0] <= o[0] and o[1] <= l[1] for o in loops))


def lines_spanned(begin, end):
    return (end - 1) // LINE - begin // LINE + 1


def main():
    program = sys.argv[1]
    symbols = workload_symbols(program)
    faults = []
    for test, name in enumerate(WORKLOADS, start=1):
        if test not in symbols:
            faults.append(f"test {test}: {name} not found in the program")
            continue
        start, size = symbols[test]
        loops = innermost_loops(instructions(program, start, size), start, size)
        if not loops:
            faults.append(f"test {test}: no loop found in {name}")
        for begin, end in loops:
            length = end - begin
            needed = -(-length // LINE)
            spanned = lines_spanned(begin, end)
            print(f"test {test}: loop of {length} bytes at +{begin % LINE}, over {spanned} line(s)")
            if begin % LINE != 0 or spanned != needed:
                faults.append(f"test {test}: its loop of {length} bytes starts at +{begin % LINE} of a line and "
                              f"spans {spanned} line(s), where {needed} would do")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
