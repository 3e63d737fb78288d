#!/usr/bin/env python3
"""The command-line run of the real program, with no display at all."""
import json
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from datetime import datetime

PROGRAM = None


def environment():
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env["LC_ALL"] = "C.UTF-8"
    return env


def run(*args):
    return subprocess.run([PROGRAM, *args], env=environment(), capture_output=True, timeout=120)


class OneTest(unittest.TestCase):
    def test_json_and_report_file(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "r.txt")
            done = run("--run", "--tests", "3", "--json", "--report", path, "--note", "Мой ПК €")
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertEqual(done.stderr, b"test 3, repetition 1 of 1\nfinished\n")

            result = json.loads(done.stdout)
            self.assertEqual(set(result), {"tests", "repetitions", "time", "cancelled"})
            self.assertEqual(result["repetitions"], 1)
            self.assertFalse(result["cancelled"])
            self.assertIsNotNone(datetime.fromisoformat(result["time"].replace("Z", "+00:00")).tzinfo)
            [test] = result["tests"]
            self.assertEqual(set(test), {"test", "averageMs", "score"})
            self.assertEqual(test["test"], 3)
            self.assertGreater(test["averageMs"], 0)
            self.assertEqual(test["score"], 10_000_000 // test["averageMs"])

            with open(path, "rb") as f:
                data = f.read()
            self.assertTrue(data.endswith(b"\r\n"))
            lines = data.decode("cp1251").split("\r\n")[:-1]
            self.assertEqual(len(lines), 20)
            self.assertEqual(lines[:4], ["Brontel ", "", "Результаты:", "Общий результат: н/а"])
            self.assertEqual(lines[6], "Тест 3 - Заполнение таблиц: %d б." % test["score"])
            self.assertEqual(lines[4], "Тест 1 - Простые вычисления: н/а")
            self.assertTrue(lines[10].startswith("Тестирование проведено: "))
            self.assertEqual(lines[11:14], ["", "Пометки:", "Мой ПК €"])
            self.assertEqual(lines[14:], [""] * 6)

    # The eleven lines on standard output are those of the file.
    def test_report_lines_on_stdout(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "r.txt")
            done = run("--run", "--tests", "3", "--report", path)
            self.assertEqual(done.returncode, 0, done.stderr)
            shown = done.stdout.decode("utf-8").split("\n")
            self.assertEqual(shown[-1], "")
            with open(path, "rb") as f:
                saved = f.read().decode("cp1251").split("\r\n")
            self.assertEqual(shown[:-1], saved[:11])
            self.assertEqual(saved[13], "")

    def test_report_file_that_cannot_be_created(self):
        path = "/nonexistent-brontel-folder/r.txt"
        done = run("--run", "--tests", "3", "--report", path)
        self.assertEqual(done.returncode, 1)
        self.assertIn(('Cannot create file "%s". No such file or directory.' % path).encode(), done.stderr)
        self.assertIn("Тест 3 - Заполнение таблиц: ".encode(), done.stdout)


class Refusals(unittest.TestCase):
    def test_wrong_options_run_nothing(self):
        cases = [
            (["--run", "--tests", "7"], "'7'"),
            (["--run", "--tests", "1,,2"], "''"),
            (["--run", "--tests", ""], "''"),
            (["--run", "--repetitions", "0"], "'0'"),
            (["--run", "--repetitions", "101"], "'101'"),
            (["--run", "--repetitions", "two"], "'two'"),
            (["--run", "--bogus"], "Unknown option 'bogus'"),
            (["--run", "--report"], "Missing value after '--report'"),
            (["--run", "--note", "x"], "--report"),
            (["--tests", "1"], "--run"),
            (["--run", "stray"], "'stray'"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                done = run(*args)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stdout, b"")
                self.assertIn(message.encode(), done.stderr)
                self.assertIn(b"Usage:", done.stderr)
                self.assertNotIn(b"repetition 1", done.stderr)

    def test_help_and_version(self):
        done = run("--help")
        self.assertEqual(done.returncode, 0)
        for option in (b"--run", b"--tests", b"--repetitions", b"--report", b"--note", b"--json"):
            self.assertIn(option, done.stdout)
        done = run("--version")
        self.assertEqual(done.returncode, 0)
        self.assertIn(b"1.0.0.0", done.stdout)


class Interrupt(unittest.TestCase):
    # Ctrl+C during test 5 keeps test 3, which finished, and ends at once.
    def test_sigint_stops_the_run(self):
        process = subprocess.Popen([PROGRAM, "--run", "--tests", "3,5", "--repetitions", "2", "--json"],
                                   env=environment(), stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            for line in process.stderr:
                if line.startswith(b"test 5, repetition 1 "):
                    break
            else:
                self.fail("the run never reached test 5")
            sent = time.monotonic()
            process.send_signal(signal.SIGINT)
            output, errors = process.communicate(timeout=10)
            elapsed = time.monotonic() - sent
        finally:
            process.kill()
            process.wait()
        self.assertEqual(process.returncode, 130)
        self.assertLess(elapsed, 1.0)
        result = json.loads(output)
        self.assertTrue(result["cancelled"])
        self.assertEqual([t["test"] for t in result["tests"]], [3])
        self.assertNotIn("total", result)
        self.assertTrue(errors.endswith(b"interrupted\n"))


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
