#!/usr/bin/env python3
"""The shell's completion (packaging/brontel.bash-completion) in an
interactive bash on a pseudo-terminal, against another user's tricks: words
that would run a command if expanded, and files that would make a reader
wait. compare.py checks what it offers for each option."""
import ctypes
import os
import signal
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from shellpty import InteractiveBash  # noqa: E402

COMPLETION = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging",
                          "brontel.bash-completion")
# The first bytes of what brontel --run --json writes, all --compare's
# completion reads of a file.
RUN_RESULT = b'{\n    "cancelled": false,\n    "format": 1,\n    "program": {\n        "name": "Brontel"\n'


class Completion(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name
        self.shell = InteractiveBash(COMPLETION, self.folder)
        self.addCleanup(self.shell.close)

    def write(self, name, content=RUN_RESULT):
        with open(os.path.join(self.folder, name), "wb") as f:
            f.write(content)

    # A word with $(...) or `...` in it, quoted or not, after every kind
    # of option: Tab must run none of them.
    def test_typed_words_never_run(self):
        lines = ["brontel --tests '$(touch {})1,", 'brontel --cpu "$(touch {})0,', "brontel --tests `touch {}`,",
                 "brontel --threads $(touch {})", "brontel --repetitions '$(touch {})",
                 "brontel --report '$(touch {})", 'brontel --report "$(touch {})/', "brontel --compare $(touch {})",
                 'brontel --compare "`touch {}`', "brontel --$(touch {})"]
        for number, line in enumerate(lines):
            with self.subTest(line=line):
                mark = "ran%d" % number
                self.shell.tab(line.format(mark))
                self.assertFalse(os.path.exists(os.path.join(self.folder, mark)))

    # A folder the user's PATH names first (here the current one) holding
    # programs named as the tools completion starts: none of them runs.
    def test_tools_come_from_the_system(self):
        for tool in ("perl", "find", "timeout"):
            self.write(tool, b"#!/bin/sh\ntouch ran-" + tool.encode() + b"\n")
            os.chmod(os.path.join(self.folder, tool), 0o755)
        self.shell.type("PATH=$PWD:$PATH\r")
        self.write("run.json")
        self.assertEqual(self.shell.completed("brontel --compare r"), "brontel --compare run.json ")
        self.assertEqual([name for name in os.listdir(self.folder) if name.startswith("ran-")], [])

    # Nothing a file holds makes Tab wait: a 10 GB sparse file of NUL bytes
    # is read for its first bytes only; a FIFO and a device, by a link or
    # not, are never read. The one run result is offered.
    def test_files_that_would_block(self):
        self.write("run.json")
        with open(os.path.join(self.folder, "sparse.json"), "wb") as f:
            f.truncate(10 << 30)
        os.mkfifo(os.path.join(self.folder, "pipe.json"))
        os.symlink("/dev/zero", os.path.join(self.folder, "zero.json"))
        os.symlink("/dev/tty", os.path.join(self.folder, "tty.json"))
        self.assertEqual(self.shell.completed("brontel --compare ", timeout=10), "brontel --compare run.json ")

    # A FIFO swapped with a run result (renameat2's exchange) as fast as the
    # machine goes, so some checks see one and the open gets the other: no
    # Tab may wait for a writer.
    def test_fifo_swapped_in_after_the_check(self):
        libc = ctypes.CDLL(None, use_errno=True)
        first, second = (os.path.join(self.folder, name).encode() for name in ("a.json", "b.json"))
        self.write("a.json")
        os.mkfifo(second)
        here, exchange = -100, 2  # AT_FDCWD, RENAME_EXCHANGE
        if libc.renameat2(here, first, here, second, exchange) != 0:
            self.skipTest("this file system cannot exchange names: " + os.strerror(ctypes.get_errno()))
        swapper = os.fork()
        if swapper == 0:
            while True:
                libc.renameat2(here, first, here, second, exchange)
        self.addCleanup(lambda: (os.kill(swapper, signal.SIGKILL), os.waitpid(swapper, 0)))
        offered = set()
        for _ in range(150):
            offered.add(self.shell.completed("brontel --compare ", timeout=5))
        self.assertLessEqual(offered, {"brontel --compare ", "brontel --compare a.json ", "brontel --compare b.json "})

    # What readline makes of the offers: the user's quoting kept, a folder
    # ends in /, a list item is followed by no space.
    def test_offers_as_readline_inserts_them(self):
        self.write("my run.json")
        self.write("notes.txt", b"")
        os.mkdir(os.path.join(self.folder, "old runs"))
        cases = [("brontel --report my\\ r", "brontel --report my\\ run.json "),
                 ('brontel --report "my r', 'brontel --report "my run.json" '),
                 ("brontel --compare 'm", "brontel --compare 'my run.json' "),
                 ("brontel --compare ~/o", "brontel --compare ~/old\\ runs/"),
                 ("brontel --export-csv n", "brontel --export-csv notes.txt "),
                 ("brontel --tests 1,3,4,5,", "brontel --tests 1,3,4,5,2"),
                 ("brontel --prom", "brontel --prometheus ")]
        for typed, expected in cases:
            with self.subTest(typed=typed):
                self.assertEqual(self.shell.completed(typed), expected)


if __name__ == "__main__":
    unittest.main()
