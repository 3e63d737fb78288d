#!/usr/bin/env python3
"""The command-line run of the real program, with no display at all.

terminal.py BRONTEL BURNFAULT [TestClass ...]: BURNFAULT is the terminal mode
with a burn-in step that goes wrong (burnfault.cpp)."""
import json
import os
import platform
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from datetime import datetime

PROGRAM = None
BURNFAULT = None


def environment():
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env["LC_ALL"] = "C.UTF-8"
    return env


def run(*args, **kwargs):
    return subprocess.run([PROGRAM, *args], env=environment(), capture_output=True, timeout=120, **kwargs)


# Standard error's lines that are not progress: every one names the program.
def error_lines(stderr):
    progress = (b"test ", b"finished", b"interrupted", b"burn-in ", b"added ")
    return [line for line in stderr.split(b"\n") if line and not line.startswith(progress)]


def assert_error_lines_named(case, stderr):
    for line in error_lines(stderr):
        if line.startswith(b"Usage:"):
            break  # the help that follows a wrong option
        case.assertTrue(line.startswith(b"brontel: "), line)


TEST_KEYS = {"test", "averageMs", "score", "repetitionsMs", "minMs", "medianMs", "maxMs", "spreadPercent"}


class OneTest(unittest.TestCase):
    def test_json_and_report_file(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "r.txt")
            done = run("--run", "--tests", "3", "--json", "--report", path, "--note", "Мой ПК €")
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertEqual(done.stderr, b"test 3, repetition 1 of 1\nfinished\n")

            result = json.loads(done.stdout)
            self.assertEqual(set(result),
                             {"program", "system", "threads", "tests", "repetitions", "time", "cancelled"})
            self.assertEqual(result["threads"], 1)
            self.assertEqual(result["repetitions"], 1)
            self.assertFalse(result["cancelled"])
            self.assertIsNotNone(datetime.fromisoformat(result["time"].replace("Z", "+00:00")).tzinfo)
            [test] = result["tests"]
            self.assertEqual(set(test), TEST_KEYS)
            self.assertEqual(test["test"], 3)
            self.assertGreater(test["averageMs"], 0)
            self.assertEqual(test["score"], 10_000_000 // test["averageMs"])
            self.assertEqual(test["repetitionsMs"], [test["averageMs"]])
            self.assertEqual([test["minMs"], test["medianMs"], test["maxMs"]], [test["averageMs"]] * 3)
            self.assertEqual(test["spreadPercent"], 0)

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

    # Standard output: the machine's facts, an empty line, then the eleven
    # lines of the file.
    def test_report_lines_on_stdout(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "r.txt")
            done = run("--run", "--tests", "3", "--report", path)
            self.assertEqual(done.returncode, 0, done.stderr)
            shown = done.stdout.decode("utf-8").split("\n")
            self.assertEqual(shown[-1], "")
            with open(path, "rb") as f:
                saved = f.read().decode("cp1251").split("\r\n")
            self.assertEqual(shown[:6], ["Brontel 1.0.0.0", "processor: " + processor_model(),
                                         "logical processors: %d" % os.cpu_count(), shown[3], "threads: 1", ""])
            self.assertTrue(shown[3].startswith("system: "), shown[3])
            self.assertIn(platform.release(), shown[3])
            self.assertTrue(shown[3].endswith(", " + platform.machine()), shown[3])
            self.assertEqual(shown[6:-1], saved[:11])
            self.assertEqual(saved[13], "")

    # A report file that cannot be written is found before the run.
    def test_report_file_refused_before_the_run(self):
        with tempfile.TemporaryDirectory() as folder:
            cases = [("/nonexistent-brontel-folder/r.txt", "the folder '/nonexistent-brontel-folder' does not exist"),
                     (folder, "'%s' is a folder" % folder)]
            for path, message in cases:
                with self.subTest(path=path):
                    done = run("--run", "--tests", "3", "--report", path)
                    self.assertEqual(done.returncode, 2)
                    self.assertEqual(done.stdout, b"")
                    self.assertTrue(done.stderr.startswith(("brontel: --report: " + message).encode()), done.stderr)
                    self.assertNotIn(b"repetition 1", done.stderr)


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
            (["--run", "--threads", "0"], "'0'"),
            (["--run", "--threads", "1025"], "'1025'"),
            (["--run", "--threads", "some"], "'some'"),
            (["--run", "--threads", "all", "--save-result", "x"], "single-thread"),
            (["--run", "--database", "x.btl"], "--save-result"),
            (["--run", "--duration", "5"], "--duration does not go with --run"),
            (["--run", "--burn-in"], "choose one"),
            (["--burn-in", "--threads", "2"], "--threads does not go with --burn-in"),
            (["--burn-in", "--json"], "--json does not go with --burn-in"),
            (["--burn-in", "--duration", "0"], "'0'"),
            (["--burn-in", "--duration", "1.5"], "'1.5'"),
            (["--duration", "5"], "--burn-in"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                done = run(*args)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stdout, b"")
                self.assertIn(message.encode(), done.stderr)
                self.assertIn(b"Usage:", done.stderr)
                self.assertNotIn(b"repetition 1", done.stderr)
                self.assertNotIn(b"burn-in 1 s", done.stderr)
                self.assertTrue(done.stderr.startswith(b"brontel: "), done.stderr)

    def test_help_and_version(self):
        for option in ("--help", "--help-all"):
            with self.subTest(option=option):
                done = run(option)
                self.assertEqual(done.returncode, 0)
                shown = done.stdout.decode("utf-8")
                for name in ("--run", "--tests", "--repetitions", "--report", "--note", "--json", "--threads",
                             "--save-result", "--database", "--burn-in", "--duration"):
                    self.assertIn(name, shown)
                for title in ("1  Простые вычисления", "2  Сложные вычисления", "3  Заполнение таблиц",
                              "4  Работа с массивом", "5  Комплексный тест"):
                    self.assertIn(title, shown)
                for status in ("  0  ", "  1  ", "  2  ", "  3  ", "  130  "):
                    self.assertIn(status, shown)
                for example in ("brontel --run\n", "brontel --burn-in --duration", "--save-result \"",
                                "--threads all"):
                    self.assertIn(example, shown)
        done = run("--version")
        self.assertEqual(done.returncode, 0)
        self.assertEqual(done.stdout.decode().split("\n")[:3],
                         ["Brontel 1.0.0.0", "Copyright (c) 2026 The Brontel developers",
                          "MIT licence: see LICENSE, installed as /usr/share/doc/brontel/copyright"])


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


def processor_model():
    with open("/proc/cpuinfo") as f:
        for line in f:
            key, _, value = line.partition(":")
            if key.strip() == "model name":
                return value.strip()
    return "unknown"


class OutputFailures(unittest.TestCase):
    def test_full_disk_on_stdout(self):
        for extra in ([], ["--json"], ["--help"]):
            with self.subTest(extra=extra), open("/dev/full", "wb") as full:
                done = subprocess.run([PROGRAM, "--run", "--tests", "3", *extra], env=environment(),
                                      stdout=full, stderr=subprocess.PIPE, timeout=120)
                self.assertEqual(done.returncode, 1)
                self.assertIn(b"brontel: cannot write to standard output: No space left on device\n", done.stderr)
                assert_error_lines_named(self, done.stderr)

    # Nothing could be seen: nothing runs.
    def test_stdout_closed(self):
        done = subprocess.run([PROGRAM, "--run", "--tests", "3"], env=environment(), stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, timeout=120, preexec_fn=lambda: os.close(1))
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr, b"brontel: standard output is closed: nothing would be seen.\n")

    # A reader that went away: the report file is written all the same, and
    # the status says the output was lost (not a death by SIGPIPE).
    def test_closed_pipe_with_report(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "r.txt")
            reader, writer = os.pipe()
            os.close(reader)
            try:
                done = subprocess.run([PROGRAM, "--run", "--tests", "3", "--report", path], env=environment(),
                                      stdout=writer, stderr=subprocess.PIPE, timeout=120)
            finally:
                os.close(writer)
            self.assertEqual(done.returncode, 1)
            self.assertIn(b"brontel: cannot write to standard output: Broken pipe\n", done.stderr)
            with open(path, "rb") as f:
                self.assertEqual(len(f.read().split(b"\r\n")), 21)

    # A file-size limit: the report's write fails with the library's message
    # instead of SIGXFSZ killing the program; no cut file is left.
    @unittest.skipIf("thread" in os.environ.get("BRONTEL_SANITIZE", ""),
                     "ThreadSanitizer writes a file of its own at start-up, which ulimit -f 0 forbids")
    def test_file_size_limit(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "r.txt")
            done = subprocess.run(["sh", "-c", 'ulimit -f 0; exec "$0" "$@"', PROGRAM, "--run", "--tests", "3",
                                   "--report", path], env=environment(), capture_output=True, timeout=120)
            self.assertEqual(done.returncode, 1, done.stderr)
            self.assertIn(b"brontel: Stream write error", done.stderr)
            self.assertEqual(os.listdir(folder), [])
            self.assertIn("Тест 3 - Заполнение таблиц: ".encode(), done.stdout)
            assert_error_lines_named(self, done.stderr)


class BurnIn(unittest.TestCase):
    def summary(self, seconds):
        return b"no wrong result in %d s on %d processors\n" % (seconds, os.cpu_count())

    def test_duration(self):
        done = run("--burn-in", "--duration", "2")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout, self.summary(2))
        lines = done.stderr.split(b"\n")[:-1]  # one a second
        self.assertIn(len(lines), (1, 2))
        for second, line in enumerate(lines, 1):
            words = line.decode().split(" ")
            self.assertEqual(words[:3] + words[4:8] + words[9:],
                             ["burn-in", str(second), "s:", "of", str(os.cpu_count()), "processors", "busy,",
                              "million", "steps/s"])
            self.assertGreater(float(words[3]), 0)
            self.assertGreater(float(words[8]), 0)

    def test_ctrl_c(self):
        process = subprocess.Popen([PROGRAM, "--burn-in"], env=environment(), stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        try:
            self.assertTrue(process.stderr.readline().startswith(b"burn-in 1 s: "))
            process.send_signal(signal.SIGINT)
            output, _ = process.communicate(timeout=10)
        finally:
            process.kill()
            process.wait()
        self.assertEqual(process.returncode, 130)
        self.assertEqual(output, self.summary(1))

    # The window's message, named by the program, and no summary.
    def test_wrong_result(self):
        done = subprocess.run([BURNFAULT, "--burn-in", "--duration", "60"], env=environment(), capture_output=True,
                              timeout=120)
        self.assertEqual(done.returncode, 3)
        self.assertEqual(done.stdout, b"")
        n = os.cpu_count()
        message = done.stderr.decode().split("\n")[-2]
        self.assertTrue(message.startswith("brontel: Процессор вычислил неверный результат: 1.5 вместо 1.21 "
                                           "(поток %d из %d, через " % (n, n)), message)
        self.assertTrue(message.endswith(" с после начала разогрева). Система работает нестабильно."), message)


class Threads(unittest.TestCase):
    def test_two_threads(self):
        done = run("--run", "--tests", "3", "--threads", "2", "--repetitions", "3", "--json")
        self.assertEqual(done.returncode, 0, done.stderr)
        result = json.loads(done.stdout)
        self.assertEqual(result["threads"], 2)
        [test] = result["tests"]
        self.assertEqual(set(test), TEST_KEYS - {"repetitionsMs"} | {"threadRepetitionsMs", "singleThread", "scaling"})
        self.assertEqual(set(test["singleThread"]), TEST_KEYS - {"test"})
        single = test["singleThread"]
        self.assertEqual(len(single["repetitionsMs"]), 3)
        self.assertEqual(single["score"], 10_000_000 // (sum(single["repetitionsMs"]) // 3))

        # Each thread timed its own three repetitions; the score is the sum of theirs.
        threads = test["threadRepetitionsMs"]
        self.assertEqual([len(own) for own in threads], [3, 3])
        self.assertEqual(test["score"], sum(10_000_000 // (sum(own) // 3) for own in threads))
        every = sorted(threads[0] + threads[1])
        self.assertEqual([test["minMs"], test["medianMs"], test["maxMs"]],
                         [every[0], (every[2] + every[3]) / 2, every[-1]])
        self.assertAlmostEqual(test["scaling"], test["score"] / (2 * single["score"]), places=3)

        # A warning for each pass whose repetitions varied by more than 10 %, and only then.
        warnings = [line for line in done.stderr.split(b"\n") if b"warning" in line]
        expected = [b"test 3 varied" for t in [single] if t["maxMs"] > 1.1 * t["minMs"]] + \
                   [b"test 3 on 2 threads varied" for t in [test] if t["maxMs"] > 1.1 * t["minMs"]]
        self.assertEqual([w.split(b" by ")[0] for w in warnings], [b"brontel: warning: " + e for e in expected])
        self.assertEqual(done.stderr.split(b"\n")[:7],
                         [b"test 3, repetition %d of 3" % r for r in (1, 2, 3)] +
                         [b"test 3 on 2 threads, repetition %d of 3" % r for r in (1, 2, 3)] + [b"finished"])

    # Ctrl+C during the threaded pass stops every thread; the test that did
    # not finish both passes is left out.
    def test_ctrl_c_on_threads(self):
        process = subprocess.Popen([PROGRAM, "--run", "--tests", "3", "--threads", "2", "--repetitions", "20",
                                    "--json"], env=environment(), stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            for line in process.stderr:
                if line.startswith(b"test 3 on 2 threads, repetition 2 "):
                    break
            else:
                self.fail("the run never reached the threaded pass")
            process.send_signal(signal.SIGINT)
            output, errors = process.communicate(timeout=60)
        finally:
            process.kill()
            process.wait()
        self.assertEqual(process.returncode, 130)
        result = json.loads(output)
        self.assertTrue(result["cancelled"])
        self.assertEqual(result["tests"], [])
        self.assertIn(b"interrupted", errors.split(b"\n"))  # a spread warning of the single pass may follow

    # More threads than the memory allows: a message, not a crash.
    @unittest.skipIf(os.environ.get("BRONTEL_SANITIZE"), "a sanitizer's shadow memory does not fit under ulimit -v")
    def test_threads_beyond_the_memory(self):
        done = subprocess.run(["sh", "-c", 'ulimit -v 600000; exec "$0" "$@"', PROGRAM, "--run", "--tests", "3",
                               "--threads", "1024"], env=environment(), capture_output=True, timeout=120)
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertIn(b"\nbrontel: cannot start 1024 threads: ", done.stderr)
        self.assertEqual(done.stdout, b"")

    def test_text_and_system(self):
        done = run("--run", "--tests", "1", "--threads", "all")
        self.assertEqual(done.returncode, 0, done.stderr)
        lines = done.stdout.decode().split("\n")
        n = os.cpu_count()
        self.assertEqual(lines[4], "threads: %d" % n)
        score = int(lines[10].split(": ")[1].split(" ")[0])
        last = lines[-2].split(" ")
        self.assertEqual(last[:6], ["test", "1:", "1", "thread", last[4], "%d" % n])
        self.assertEqual(int(last[7].rstrip(",")), score)
        self.assertEqual(lines[-3], "")

        done = run("--run", "--tests", "1", "--json")
        result = json.loads(done.stdout)
        self.assertEqual(result["program"], {"name": "Brontel", "version": "1.0.0.0"})
        system = result["system"]
        self.assertEqual(system["processor"], processor_model())
        self.assertEqual(system["logicalProcessors"], n)
        self.assertEqual(system["architecture"], platform.machine())
        self.assertIn(platform.release(), system["kernel"])
        self.assertTrue(system["os"])


# The add window stores the total plus 5 and each test plus 1, in
# Windows-1251, each line ended by CR LF.
def record_bytes(name, result):
    scores = [result["total"] + 5] + [t["score"] + 1 for t in result["tests"]]
    return "".join(line + "\r\n" for line in [name] + [str(s) for s in scores]).encode("cp1251")


class SaveResult(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.factory = subprocess.run([os.path.join(os.path.dirname(PROGRAM), "refdb", "write_factory_db"),
                                       os.path.join(self.folder.name, "factory.btl")], check=True)
        with open(os.path.join(self.folder.name, "factory.btl"), "rb") as f:
            self.factory = f.read()

    def scratch_database(self, name):
        path = os.path.join(self.folder.name, name)
        with open(path, "wb") as f:
            f.write(self.factory)
        return path

    # An installed program: the user's file, made from the factory copy, gets
    # the record; nothing under the prefix changes.
    def test_into_the_users_database(self):
        prefix = os.path.join(self.folder.name, "prefix")
        os.makedirs(os.path.join(prefix, "bin"))
        os.makedirs(os.path.join(prefix, "share", "brontel"))
        program = shutil.copy(PROGRAM, os.path.join(prefix, "bin", "brontel"))
        with open(os.path.join(prefix, "share", "brontel", "database.btl"), "wb") as f:
            f.write(self.factory)
        env = environment()
        env["HOME"] = os.path.join(self.folder.name, "home")
        env["XDG_DATA_HOME"] = os.path.join(self.folder.name, "data")
        done = subprocess.run([program, "--run", "--save-result", "Мой ПК, 4 ГГц", "--json"], env=env,
                              capture_output=True, timeout=300)
        self.assertEqual(done.returncode, 0, done.stderr)
        user = os.path.join(env["XDG_DATA_HOME"], "brontel", "database.btl")
        self.assertIn(('added "Мой ПК, 4 ГГц" to %s\n' % user).encode(), done.stderr)
        with open(user, "rb") as f:
            self.assertEqual(f.read(), self.factory + record_bytes("Мой ПК, 4 ГГц", json.loads(done.stdout)))
        self.assertEqual(sorted(os.listdir(prefix + "/bin") + os.listdir(prefix + "/share/brontel")),
                         ["brontel", "database.btl"])
        with open(os.path.join(prefix, "share", "brontel", "database.btl"), "rb") as f:
            self.assertEqual(f.read(), self.factory)

    # The add window's refusals and messages, before anything runs.
    def test_refusals(self):
        path = self.scratch_database("database.btl")
        cases = [
            (["--save-result", ""], "Введите название, которое будет отображаться в списке сравнения!"),
            (["--save-result", "x", "--tests", "1,2,3,4"], "Для добавления результата должны быть пройдены все тесты!"),
            (["--save-result", "中文"], "Название содержит знаки, которые нельзя сохранить в базе данных!"),
            (["--save-result", "a\nb"], "Название содержит знаки, которые нельзя сохранить в базе данных!"),
            (["--save-result", "x", "--threads", "2"],
             "--save-result stores single-thread scores: leave out --threads."),
            (["--save-result", "x", "--database", path + ".missing"],
             "there is no database file '%s.missing'." % path),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                done = run("--run", "--database", path, *args)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stdout, b"")
                self.assertTrue(done.stderr.startswith(("brontel: %s\n" % message).encode()), done.stderr)
                self.assertNotIn(b"repetition 1", done.stderr)
        with open(path, "rb") as f:
            self.assertEqual(f.read(), self.factory)

    # Three machines saving into one shared file at the same moment: the
    # database's lock keeps every record.
    def test_saving_at_once(self):
        path = self.scratch_database("shared.btl")
        names = ["first", "second", "third"]
        processes = [subprocess.Popen([PROGRAM, "--run", "--save-result", name, "--database", path, "--json"],
                                      env=environment(), stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                     for name in names]
        records = {}
        for name, process in zip(names, processes):
            output, errors = process.communicate(timeout=300)
            self.assertEqual(process.returncode, 0, errors)
            records[name] = record_bytes(name, json.loads(output))
        with open(path, "rb") as f:
            saved = f.read()
        self.assertTrue(saved.startswith(self.factory))
        added = saved[len(self.factory):]
        self.assertEqual(len(added), sum(len(r) for r in records.values()))
        for record in records.values():
            self.assertIn(record, added)


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    BURNFAULT = sys.argv.pop(1)
    unittest.main()
