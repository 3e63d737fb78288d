#!/usr/bin/env python3
"""How long Tab takes in a folder of 100,000 files, in an interactive bash on
a pseudo-terminal, as a user would press it (aim: under a second each).

    benchmarks/completion.py [COMPLETION]

COMPLETION is the completion file (default packaging/brontel.bash-completion).
Prints, for each line completed, the fastest and slowest of three Tabs, from
the key to the shell answering the next command (a few milliseconds of
which are that command's). The load average is printed first: on a busy
machine every figure is longer."""
import os
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
from shellpty import InteractiveBash  # noqa: E402

FILES = 100_000
RUN_RESULT = b'{\n    "cancelled": false,\n    "format": 1,\n' + b" " * 2000 + b"}\n"


def fill(folder, name, content):
    os.mkdir(folder)
    for i in range(FILES):
        with open(os.path.join(folder, name % i), "wb") as f:
            f.write(content)


def timed(shell, line):
    took = []
    for _ in range(3):
        start = time.monotonic()
        shell.tab(line, timeout=120)
        took.append(time.monotonic() - start)
    return min(took), max(took)


def main():
    completion = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "packaging",
                                                                      "brontel.bash-completion")
    with tempfile.TemporaryDirectory() as scratch:
        notes, results = os.path.join(scratch, "notes"), os.path.join(scratch, "results")
        fill(notes, "n%06d.txt", b"a note\n")
        fill(results, "r%06d.json", RUN_RESULT)
        cases = [(notes, "brontel --report ", "100,000 text files, any file"),
                 (notes, "brontel --compare ", "100,000 text files, results and folders"),
                 (results, "brontel --compare ", "100,000 run results, by name"),
                 (results, "brontel --compare r000", "1,000 of 100,000 run results, each read")]
        print("load average %.1f on %d processors" % (os.getloadavg()[0], os.cpu_count()))
        for folder, line, what in cases:
            with InteractiveBash(completion, folder) as shell:
                fastest, slowest = timed(shell, line)
            print("%-24s %-42s %.2f to %.2f s" % (line.strip(), what, fastest, slowest), flush=True)


if __name__ == "__main__":
    main()
