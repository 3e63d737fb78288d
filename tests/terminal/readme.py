#!/usr/bin/env python3
"""What the README promises a newcomer still holds: the quick start's
commands run against the built program, and every link of the README and
docs/ leads to a file and heading that exist.

readme.py BRONTEL SOURCE_DIR [TestClass ...]"""
import os
import re
import shlex
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import terminalrun as support  # noqa: E402
from terminalrun import run  # noqa: E402

support.take_arguments("PROGRAM")
SOURCE_DIR = sys.argv.pop(1)
README = os.path.join(SOURCE_DIR, "README.md")


def section(text, heading):
    """The text under a "## " heading, up to the next one."""
    match = re.search(r"(?ms)^## %s\n(.*?)(?=^## |\Z)" % re.escape(heading), text)
    return match.group(1) if match else ""


def quick_start():
    """The quick start's command lines, each as its arguments (without
    build/brontel) and the file its standard output goes to, if any."""
    with open(README, encoding="utf-8") as f:
        text = section(f.read(), "Terminal quick start")
    commands = []
    for line in text.split("\n"):
        if line.startswith("build/brontel "):
            words = shlex.split(line, comments=True)[1:]
            output = None
            if ">" in words:
                at = words.index(">")
                words, output = words[:at], words[at + 1]
            commands.append((words, output))
    return commands


# A command worth running in a test: it ends within a second or two. A run
# whose output a later line reads is narrowed to test 1, as the test runs it.
def fast(words, output):
    if "--run" in words:
        return output is not None or "--tests" in words and words[words.index("--tests") + 1] == "1"
    return "--burn-in" not in words


class QuickStart(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.scratch = scratch.name
        self.commands = quick_start()

    def test_names_only_real_options(self):
        helped = run("--help").stdout.decode()
        named = {word for words, _ in self.commands for word in words if word.startswith("--")}
        self.assertGreater(len(named), 8)
        for option in named:
            self.assertRegex(helped, r"(?m)^  (-\w, )?%s\b" % option)

    # The fast lines as written, in order, in a scratch folder: the results
    # they write, narrowed to test 1, are what the comparisons then read.
    def test_fast_commands_run(self):
        ran = []
        for words, output in self.commands:
            if not fast(words, output):
                continue
            argv = words + (["--tests", "1"] if output and "--tests" not in words else [])
            done = run(*argv, cwd=self.scratch, timeout=120)
            with self.subTest(command=" ".join(words)):
                # A gate's verdict, either way, is an answer; anything else is a fault.
                allowed = (0, 5) if "--fail-if-slower" in words else (0,)
                self.assertIn(done.returncode, allowed, done.stderr.decode())
                self.assertTrue(done.stdout, "nothing on standard output")
            if output:
                with open(os.path.join(self.scratch, output), "wb") as f:
                    f.write(done.stdout)
            ran.append(words[0])
        # Nothing passes by running nothing: each kind of line is there.
        for mode in ("--help", "--version", "--run", "--compare"):
            self.assertIn(mode, ran)


# GitHub's anchor for a heading: lower case, punctuation dropped, spaces as hyphens.
def anchor(heading):
    return re.sub(r"[^\w\- ]", "", heading.strip().lower()).replace(" ", "-")


class Links(unittest.TestCase):
    def test_every_link_resolves(self):
        pages = [README] + [os.path.join(SOURCE_DIR, "docs", name)
                            for name in sorted(os.listdir(os.path.join(SOURCE_DIR, "docs")))
                            if name.endswith(".md")]
        self.assertGreater(len(pages), 3)
        for page in pages:
            with open(page, encoding="utf-8") as f:
                text = f.read()
            for target in re.findall(r"\]\(([^)\s]+)\)", text):
                if re.match(r"\w+:", target):
                    continue  # an address outside the tree
                with self.subTest(page=os.path.relpath(page, SOURCE_DIR), link=target):
                    path, _, fragment = target.partition("#")
                    path = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
                    self.assertTrue(os.path.exists(path))
                    if fragment:
                        with open(path, encoding="utf-8") as f:
                            headings = re.findall(r"(?m)^#+ (.*)$", f.read())
                        self.assertIn(fragment, [anchor(h) for h in headings])


if __name__ == "__main__":
    unittest.main()
