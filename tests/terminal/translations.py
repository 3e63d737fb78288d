#!/usr/bin/env python3
"""Every word of the terminal has its Russian: lupdate, run over the sources
into a copy of the translation file, finds no message without a finished
translation, and each translation keeps its source's placeholders.

translations.py LUPDATE SOURCE_DIR TS_FILE FOLDER [FOLDER ...]"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

LUPDATE, SOURCE_DIR, TS_FILE, *FOLDERS = sys.argv[1:]
del sys.argv[1:]

PLACEHOLDER = re.compile(r"%(\d+|range|default)")


class Translations(unittest.TestCase):
    def test_every_message_is_translated(self):
        with tempfile.TemporaryDirectory() as folder:
            copy = os.path.join(folder, os.path.basename(TS_FILE))
            shutil.copyfile(TS_FILE, copy)
            done = subprocess.run([LUPDATE, "-I", SOURCE_DIR, "-no-obsolete", "-locations", "none",
                                   *[os.path.join(SOURCE_DIR, f) for f in FOLDERS], "-ts", copy],
                                  capture_output=True, text=True, timeout=300)
            self.assertEqual(done.returncode, 0, done.stderr)
            root = ET.parse(copy).getroot()
        messages = list(root.iter("message"))
        self.assertGreater(len(messages), 100)
        self.assertEqual([c.findtext("name") for c in root.iter("context")], ["Brontel"])
        unfinished = [m.findtext("source") for m in messages
                      if m.find("translation").get("type") or not m.findtext("translation")]
        self.assertEqual(unfinished, [], "no Russian yet: run the target update_translations and translate these "
                                         "in " + TS_FILE)
        for m in messages:
            source, translation = m.findtext("source"), m.findtext("translation")
            with self.subTest(source=source):
                self.assertEqual(sorted(PLACEHOLDER.findall(source)), sorted(PLACEHOLDER.findall(translation)))
                self.assertEqual(source.endswith("\n"), translation.endswith("\n"))


if __name__ == "__main__":
    unittest.main()
