#!/usr/bin/env python3
"""The command-line run of the real program, with no display at all.

terminal.py BRONTEL BURNFAULT BURNSENSORS VERSION PACKAGE_VERSION [TestClass ...]:
BURNFAULT is the terminal mode with a burn-in step that goes wrong
(burnfault.cpp), BURNSENSORS the one that reads its sensors from a tree given
first (burnsensors.cpp); VERSION and PACKAGE_VERSION are the project's."""
import glob
import json
import os
import platform
import pwd
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from datetime import datetime

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import terminalrun as support  # noqa: E402
from terminalrun import (TRY_HELP, assert_error_lines_named, cpuinfo_flags, environment, factory_bytes,  # noqa: E402
                         physical_cores, processor_model, record_bytes, run, virtual_machine_note,
                         without_interference, write_sensors)

TEST_KEYS = {"test", "averageMs", "score", "repetitionsMs", "minMs", "medianMs", "maxMs", "spreadPercent",
             "repetitions", "repetitionsUs", "meanMs", "interference"}
# From two repetitions on.
INTERVAL_KEYS = {"sdMs", "intervalMs", "intervalPercent"}
# t(0.975, df) for the few repetitions the tests run.
STUDENT_T = {1: 12.706205, 2: 4.302653, 3: 3.182446}


def assert_estimate(case, figures, us):
    """The mean, standard deviation and 95 % interval of the microseconds."""
    n = len(us)
    mean = sum(us) / n
    sd = (sum((x - mean) ** 2 for x in us) / (n - 1)) ** 0.5
    half = STUDENT_T[n - 1] * sd / n ** 0.5
    case.assertEqual(figures["repetitions"], n)
    # Shown to 3 and 2 decimals: within half the last one.
    case.assertAlmostEqual(figures["meanMs"], mean / 1000, delta=0.00051)
    case.assertAlmostEqual(figures["sdMs"], sd / 1000, delta=0.00051)
    case.assertAlmostEqual(figures["intervalMs"], half / 1000, delta=0.00051)
    case.assertAlmostEqual(figures["intervalPercent"], 100 * half / mean, delta=0.0051)


# Whether a pass's figures make a run contended: its share below 95 % of a
# processor, or others or the host above a tenth of one; None where a figure
# is too near its limit for the JSON's two decimals to tell.
def contended_by(seen):
    beyond = (0.95 - seen["ownProcessorShare"], seen["othersProcessors"] - 0.1, seen.get("stealProcessors", 0) - 0.1)
    if any(abs(b) <= 0.005 for b in beyond):
        return None
    return any(b > 0 for b in beyond)


class OneTest(unittest.TestCase):
    def test_json_and_report_file(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "r.txt")
            done = run("--run", "--tests", "3", "--json", "--report", path, "--note", "Мой ПК €")
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertEqual(without_interference(done.stderr),
                             b"test 3, repetition 1 of 1\nfinished\n" + virtual_machine_note(done.stderr))

            result = json.loads(done.stdout)
            self.assertEqual(set(result),
                             {"program", "format", "workloadsRevision", "system", "threads", "tests", "repetitions",
                              "warmup", "time", "cancelled", "contended"})
            if contended_by(result["tests"][0]["interference"]) is not None:
                self.assertEqual(result["contended"], contended_by(result["tests"][0]["interference"]))
            self.assertEqual(result["workloadsRevision"], 3)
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
            # The statistics' finer clock agrees with the score's.
            self.assertEqual(test["repetitions"], 1)
            [us] = test["repetitionsUs"]
            self.assertEqual(test["meanMs"], us / 1000)
            self.assertLess(abs(us / 1000 - test["averageMs"]), 1.5)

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

    # A note with characters Windows-1251 has not: the file stays the report
    # window's, a "?" for each, and a warning names them once each.
    def test_note_the_report_file_cannot_hold(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "r.txt")
            done = run("--run", "--tests", "3", "--report", path, "--note", "тест ±½ € ✓ 𝄞 ½")
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertIn(('brontel: warning: the report file "%s" is in Windows-1251, which has no ½, ✓, 𝄞: each was '
                           'written as "?".\n' % path).encode(), done.stderr)
            with open(path, "rb") as f:
                self.assertEqual(f.read().split(b"\r\n")[13], "тест ±? € ? ? ?".encode("cp1251"))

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
            self.assertEqual(shown[:6], ["Brontel " + support.VERSION, "processor: " + processor_model(),
                                         "logical processors: %d, physical cores: %d" % (os.cpu_count(),
                                                                                         physical_cores()),
                                         shown[3], "threads: 1", ""])
            self.assertTrue(shown[3].startswith("system: "), shown[3])
            self.assertIn(platform.release(), shown[3])
            virtual = ", virtual machine" if "hypervisor" in cpuinfo_flags() else ""
            self.assertTrue(shown[3].endswith(", " + platform.machine() + virtual), shown[3])
            # The report's lines in the terminal's English; the file keeps the
            # report window's Russian (language.py runs both languages).
            score = re.fullmatch(r"Тест 3 - Заполнение таблиц: (\d+) б\.", saved[6]).group(1)
            self.assertEqual(shown[6:-1], ["Brontel ", "", "Results:", "Overall result: n/a",
                                           "Test 1 - simple calculations: n/a", "Test 2 - complex calculations: n/a",
                                           "Test 3 - filling tables: %s points" % score,
                                           "Test 4 - working with an array: n/a", "Test 5 - combined test: n/a", "",
                                           "Tested: " + saved[10][len("Тестирование проведено: "):]])
            self.assertEqual(saved[13], "")

    # A report file that cannot be written is found before the run, and left
    # as it is (the table of such files is preflight_test.cpp's; here a FIFO).
    def test_report_file_refused_before_the_run(self):
        with tempfile.TemporaryDirectory() as folder:
            fifo = os.path.join(folder, "fifo.txt")
            os.mkfifo(fifo)
            with open(os.path.join(folder, "stdout"), "wb") as stdout:
                done = subprocess.run([support.PROGRAM, "--run", "--tests", "3", "--report", fifo],
                                      env=environment(), stdout=stdout, stderr=subprocess.PIPE, timeout=120)
            self.assertEqual(done.returncode, 2)
            self.assertEqual(os.path.getsize(os.path.join(folder, "stdout")), 0)
            self.assertEqual(done.stderr, ('brontel: --report: Cannot create file "%s". Not a regular file.\n'
                                           % fifo).encode() + TRY_HELP)
            self.assertEqual(os.stat(fifo).st_mode & 0o170000, 0o010000)
            self.assertEqual(sorted(os.listdir(folder)), ["fifo.txt", "stdout"])


    # --repetitions auto: a limit below twelve repetitions stops it there,
    # judged precise or not; a test that stops at the limit before the
    # precision says so.
    def test_repetitions_until_precise(self):
        done = run("--run", "--tests", "3", "--repetitions", "auto", "--max-repetitions", "4", "--json", "--verbose")
        self.assertEqual(done.returncode, 0, done.stderr)
        result = json.loads(done.stdout)
        self.assertEqual([result[key] for key in ("repetitions", "precisionPercent", "maxRepetitions", "maxSeconds")],
                         ["auto", 1, 4, 60])
        [test] = result["tests"]
        self.assertEqual(set(test), TEST_KEYS | INTERVAL_KEYS | {"reachedPrecision", "outliers"})
        n = test["repetitions"]
        self.assertEqual(n, 4)
        self.assertEqual(len(test["repetitionsMs"]), n)
        self.assertEqual(test["score"], 10_000_000 // (sum(test["repetitionsMs"]) // n))
        assert_estimate(self, test, test["repetitionsUs"])
        stopped = [line for line in done.stderr.split(b"\n") if b"reached --max-repetitions" in line]
        if test["reachedPrecision"]:
            self.assertLessEqual(test["intervalPercent"], 1)
            self.assertEqual(stopped, [])
        else:
            self.assertGreaterEqual(test["intervalPercent"], 1)
            self.assertEqual(len(stopped), 1)
            self.assertTrue(stopped[0].startswith(b"brontel: test 3 reached --max-repetitions 4 with its mean's 95 % CI "
                                                  b"at \xc2\xb1 "), stopped[0])
        self.assertEqual([re.sub(rb", (about [^,]+, )?at most [^,]+ left$", b"", line)
                          for line in done.stderr.split(b"\n")[:3]],
                         [b"test 3, repetition %d of at most 4" % r for r in (1, 2, 3)])

    # Three repetitions or more: each test's mean time and its interval.
    def test_mean_lines(self):
        done = run("--run", "--tests", "3", "--repetitions", "3")
        self.assertEqual(done.returncode, 0, done.stderr)
        lines = done.stdout.decode().split("\n")
        self.assertEqual(lines[-3], "")
        words = lines[-2].split(" ")
        self.assertEqual(words[:3] + words[4:9] + words[10:12] + words[13:],
                         ["test", "3:", "mean", "ms,", "95", "%", "CI", "\u00b1", "%", "(median", "ms),", "over", "3",
                          "repetitions"])
        self.assertGreater(float(words[3]), 0)
        self.assertGreaterEqual(float(words[9]), 0)
        self.assertGreater(float(words[12]), 0)


class Refusals(unittest.TestCase):
    # The table of refusals is options_test.cpp's; here the program shows
    # one, and that a wrong option comes before any file is looked at.
    def test_wrong_option_runs_nothing(self):
        done = run("--run", "--tests", "7", "--report", "/nonexistent-brontel-folder/r.txt")
        self.assertEqual(done.returncode, 2)
        self.assertEqual(done.stdout, b"")
        self.assertEqual(done.stderr, b"brontel: --tests takes test numbers from 1 to 5, such as 1,3,5; not '7'.\n"
                         + TRY_HELP)

    # The parser gets argv's own bytes: decoded, the name would lose its byte
    # and the file would get another one. The control character is shown.
    def test_path_that_is_not_utf8(self):
        done = run("--run", "--report", os.fsdecode(b"r\xfe\x01\xd0\x9f.txt"))
        self.assertEqual(done.returncode, 2)
        self.assertEqual(done.stderr, "brontel: --report: 'r\\xFE\\x01\u041f.txt' is not UTF-8 text; the program "
                                      "takes only file names in UTF-8.\n".encode() + TRY_HELP)

    def test_help_and_version(self):
        for option in ("--help", "--help-all"):
            with self.subTest(option=option):
                done = run(option)
                self.assertEqual(done.returncode, 0)
                shown = done.stdout.decode("utf-8")
                for name in ("--run", "--tests", "--repetitions", "--precision", "--max-repetitions", "--max-seconds",
                             "--report", "--note", "--json", "--threads",
                             "--save-result", "--database", "--burn-in", "--duration", "--max-temp"):
                    self.assertIn(name, shown)
                for title in ("1  simple calculations: ", "2  complex calculations: ", "3  filling tables: ",
                              "4  working with an array: ", "5  combined test: "):
                    self.assertIn(title, shown)
                for status in ("  0  ", "  1  ", "  2  ", "  3  ", "  4  ", "  130  "):
                    self.assertIn(status, shown)
                for example in ("brontel --run\n", "brontel --burn-in --duration", "--save-result \"",
                                "--threads all", "--max-temp 90 --json"):
                    self.assertIn(example, shown)
        done = run("--version")
        self.assertEqual(done.returncode, 0)
        self.assertEqual(done.stdout.decode().split("\n")[:3],
                         ["Brontel %s (package %s)" % (support.VERSION, support.PACKAGE_VERSION),
                          "Copyright (c) 2026 The Brontel developers",
                          "MIT licence: see LICENSE, installed as /usr/share/doc/brontel/copyright"])


class ExpectedOptions(unittest.TestCase):
    # --cpu narrows the run as taskset would: --threads all counts the chosen
    # processors and --per-processor takes each; a processor the program may
    # not use is refused before anything runs.
    def test_cpu(self):
        allowed = sorted(os.sched_getaffinity(0))
        done = run("--run", "--tests", "3", "--cpu", str(allowed[-1]), "--threads", "all", "--per-processor",
                   "--json")
        self.assertEqual(done.returncode, 0, done.stderr)
        result = json.loads(done.stdout)
        self.assertEqual(result["threads"], 1)
        self.assertEqual(result["perProcessor"]["processors"], [allowed[-1]])
        beyond = allowed[-1] + 1
        done = run("--burn-in", "--cpu", "0-%d" % beyond)
        self.assertEqual(done.returncode, 2)
        self.assertTrue(done.stderr.startswith(b"brontel: --cpu names processors this program may not use: %d (it may "
                                               b"use " % beyond), done.stderr)

    # The burn-in on the chosen processor, without its line a second.
    def test_quiet_burn_in_on_one_processor(self):
        chosen = sorted(os.sched_getaffinity(0))[0]
        done = run("--burn-in", "--duration", "1", "--cpu", str(chosen), "--quiet", "--json")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stderr, b"")
        self.assertEqual(json.loads(done.stdout)["processors"], 1)

    # Warm-up rounds come first with lines of their own, and the JSON counts
    # them; --quiet leaves out every progress line but not the warnings.
    def test_warmup_and_quiet(self):
        done = run("--run", "--tests", "3", "--warmup", "1", "--json")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(json.loads(done.stdout)["warmup"], 1)
        lines = done.stderr.split(b"\n")
        self.assertEqual(lines[0], b"test 3, warm-up 1 of 1")
        self.assertTrue(lines[1].startswith(b"test 3, repetition 1 of 1, about "), done.stderr)
        done = run("--run", "--tests", "3", "--warmup", "1", "--quiet")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(without_interference(done.stderr), virtual_machine_note(done.stderr))


class Interrupt(unittest.TestCase):
    # Ctrl+C during test 5 keeps test 3, which finished, and ends at once.
    def test_sigint_stops_the_run(self):
        process = subprocess.Popen([support.PROGRAM, "--run", "--tests", "3,5", "--repetitions", "2", "--json"],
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
        self.assertTrue(without_interference(errors).endswith(
            b"interrupted\nbrontel: interrupted: nothing was written\n"), errors)

    # Started with Ctrl+C, SIGTERM, SIGHUP and SIGUSR1 ignored (a background
    # job, nohup): they stay ignored.
    IGNORED = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGUSR1)

    def test_ignored_signals_stay_ignored(self):
        def ignore():
            for ignored in self.IGNORED:
                signal.signal(ignored, signal.SIG_IGN)
        process = subprocess.Popen([support.PROGRAM, "--run", "--tests", "3,5", "--repetitions", "2", "--json"],
                                   env=environment(), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   preexec_fn=ignore)
        try:
            for line in process.stderr:
                if line.startswith(b"test 5, repetition 1 "):
                    break
            for ignored in self.IGNORED:
                process.send_signal(ignored)
            output, errors = process.communicate(timeout=120)
        finally:
            process.kill()
            process.wait()
        self.assertEqual(process.returncode, 0, errors)
        self.assertFalse(json.loads(output)["cancelled"])
        self.assertTrue(without_interference(errors).endswith(b"finished\n"), errors)


LIBFAKETIME = next(iter(sorted(glob.glob("/usr/lib/*/faketime/libfaketime.so.1"))), None)


@unittest.skipUnless(LIBFAKETIME, "libfaketime is not installed (scripts/install-deps.sh --tests)")
class FakedClock(unittest.TestCase):
    """Clocks moved under the program by libfaketime."""

    def faked(self, setting):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        setting_file = os.path.join(folder.name, "faketime")
        with open(setting_file, "w") as f:
            f.write(setting)
        env = environment()
        env.update(LD_PRELOAD=LIBFAKETIME, FAKETIME_TIMESTAMP_FILE=setting_file, FAKETIME_NO_CACHE="1")
        return folder.name, setting_file, env

    # The monotonic clock set back an hour during a repetition, on one
    # thread and on two at once: the run ends with status 1 and a message,
    # and writes nothing, neither a negative time nor any other.
    def test_clock_set_back(self):
        for threads, started in (("1", b"test 2, repetition 2 "), ("2", b"test 2 on 2 threads, repetition 2 ")):
            with self.subTest(threads=threads):
                folder, setting_file, env = self.faked("+0")
                process = subprocess.Popen([support.PROGRAM, "--run", "--tests", "2", "--repetitions", "3",
                                            "--threads", threads, "--json", "--report", "r.txt"],
                                           cwd=folder, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                try:
                    for line in process.stderr:
                        if line.startswith(started):
                            break
                    time.sleep(0.5)  # within the repetition (a second or more), past its start
                    with open(setting_file, "w") as f:
                        f.write("-1h")
                    output, errors = process.communicate(timeout=120)
                finally:
                    process.kill()
                    process.wait()
                self.assertEqual(process.returncode, 1, errors)
                self.assertEqual(output, b"")
                self.assertRegex(errors, rb"brontel: the system's monotonic clock stepped during a repetition, "
                                         rb"which it timed at -\d+ microseconds: no time of this run can be "
                                         rb"trusted, and none was kept\.\n$")
                self.assertFalse(os.path.exists(os.path.join(folder, "r.txt")))

    # Ten thousand years ahead, with the clocks at a tenth of their speed:
    # the JSON has no "time" rather than an empty one, and no share of the
    # processors is more than there are.
    def test_slow_clock_far_ahead(self):
        folder, _, env = self.faked("+3652000d x0.1")
        done = subprocess.run([support.PROGRAM, "--run", "--tests", "3", "--repetitions", "2", "--json"], cwd=folder,
                              env=env, capture_output=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr)
        result = json.loads(done.stdout)
        self.assertNotIn("time", result)
        seen = result["tests"][0].get("interference")
        if seen is None:
            self.skipTest("this system does not let the program see the others")
        for name in ("othersProcessors", "ownProcessors", "idleProcessors"):
            self.assertLessEqual(seen[name], seen["processors"] + 0.5, seen)
        self.assertLessEqual(seen["ownProcessorShare"], 1.05, seen)


class OutputFailures(unittest.TestCase):
    def test_full_disk_on_stdout(self):
        for extra in ([], ["--json"], ["--help"]):
            with self.subTest(extra=extra), open("/dev/full", "wb") as full:
                done = subprocess.run([support.PROGRAM, "--run", "--tests", "3", *extra], env=environment(),
                                      stdout=full, stderr=subprocess.PIPE, timeout=120)
                self.assertEqual(done.returncode, 1)
                self.assertIn(b"brontel: cannot write to standard output: No space left on device\n", done.stderr)
                assert_error_lines_named(self, done.stderr)

    # Nothing could be seen: nothing runs.
    def test_stdout_closed(self):
        done = subprocess.run([support.PROGRAM, "--run", "--tests", "3"], env=environment(), stdout=subprocess.DEVNULL,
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
                done = subprocess.run([support.PROGRAM, "--run", "--tests", "3", "--report", path], env=environment(),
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
            done = subprocess.run(["sh", "-c", 'ulimit -f 0; exec "$0" "$@"', support.PROGRAM, "--run", "--tests", "3",
                                   "--report", path], env=environment(), capture_output=True, timeout=120)
            self.assertEqual(done.returncode, 1, done.stderr)
            self.assertIn(('brontel: Stream write error ("%s")\n' % path).encode(), done.stderr)
            self.assertEqual(os.listdir(folder), [])
            self.assertIn(b"Test 3 - filling tables: ", done.stdout)
            assert_error_lines_named(self, done.stderr)


# The burn-in's end line: its seconds (with the tenths under a minute), the
# processors it kept busy on average and the steps per second per busy
# processor; then whatever sensor figures follow, and a load below 90 % of
# the processors said (a shared machine may give less).
LIGHT_LOAD = re.compile(r"; only (\d+) % of the load it asked for was reached \(less than 90 %\): the figures are of "
                        r"a lighter load$")


def burn_in_summary(case, output, processors=None):
    processors = processors or os.cpu_count()
    on = "%d processors, (\\d+\\.\\d\\d) of them" % processors if processors > 1 else "1 processor, (\\d+\\.\\d\\d) of it"
    match = re.fullmatch(r"no wrong result in (\d+\.\d) s on %s busy on average, "
                         r"(\d+\.\d) million steps/s per busy processor(.*)\n" % on, output.decode())
    case.assertIsNotNone(match, output)
    busy, rest = float(match[2]), match[4]
    case.assertGreater(busy, 0)
    case.assertGreater(float(match[3]), 0)
    light = LIGHT_LOAD.search(rest)
    case.assertEqual(light is not None, busy < 0.9 * processors, output)
    if light:
        case.assertAlmostEqual(int(light[1]), 100 * busy / processors, delta=1, msg=output)
        rest = rest[:light.start()]
    return float(match[1]), rest


class BurnIn(unittest.TestCase):
    # Without sensors (an empty tree) the lines carry no sensor figures.
    def test_duration(self):
        with tempfile.TemporaryDirectory() as root:
            started = time.monotonic()
            done = subprocess.run([support.BURNSENSORS, root, "--burn-in", "--duration", "2"], env=environment(),
                                  capture_output=True, timeout=120)
            spent = time.monotonic() - started
        self.assertEqual(done.returncode, 0, done.stderr)
        seconds, sensors = burn_in_summary(self, done.stdout)
        self.assertEqual(sensors, "")
        self.assertGreaterEqual(seconds, 2)
        self.assertLessEqual(seconds, spent + 0.05)
        lines = done.stderr.split(b"\n")[:-1]  # one a second
        self.assertIn(len(lines), (1, 2))
        for second, line in enumerate(lines, 1):
            words = line.decode().split(" ")
            self.assertEqual(words[:3] + words[4:8] + words[9:11] + words[12:],
                             ["burn-in", str(second), "s:", "of", str(os.cpu_count()), "processors", "busy,",
                              "million", "steps/s", "per", "busy", "processor)"])
            busy = float(words[3].rstrip(","))
            self.assertGreater(busy, 0)
            total = float(words[8])
            self.assertGreater(total, 0)
            # Over the processors it kept busy, not the count it asked for; the
            # figures are rounded to a hundredth and tenths.
            self.assertAlmostEqual(float(words[11].lstrip("(")), total / busy, delta=0.06 + total / busy * 0.01 / busy)

    # Sharing its one allowed processor with a busy loop, it keeps that
    # processor about half busy: the end says how much of its load it got, and
    # the steps are over the processor time it had, not over the count.
    def test_light_load(self):
        one = {min(os.sched_getaffinity(0))}

        def pinned():
            os.sched_setaffinity(0, one)

        loop = subprocess.Popen(["sh", "-c", "while :; do :; done"], preexec_fn=pinned)
        try:
            with tempfile.TemporaryDirectory() as root:
                command = [support.BURNSENSORS, root, "--burn-in", "--duration", "2"]
                done = subprocess.run(command + ["--json"], env=environment(), capture_output=True, timeout=120,
                                      preexec_fn=pinned)
                self.assertEqual(done.returncode, 0, done.stderr)
                result = json.loads(done.stdout)
                self.assertEqual(result["processors"], 1)
                self.assertLess(result["busyProcessors"], 0.9)
                # busyProcessors is rounded to a hundredth.
                self.assertAlmostEqual(result["stepsPerSecondPerBusyProcessor"],
                                       result["stepsPerSecond"] / result["busyProcessors"],
                                       delta=result["stepsPerSecondPerBusyProcessor"] * 0.006 / result["busyProcessors"])
                done = subprocess.run(command, env=environment(), capture_output=True, timeout=120,
                                      preexec_fn=pinned)
        finally:
            loop.kill()
            loop.wait()
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertRegex(done.stdout.decode(), LIGHT_LOAD.pattern[:-1] + "\n$")
        burn_in_summary(self, done.stdout, processors=1)

    # Stopped by the signal after its first line, with its end and 128 + the
    # signal's number. Returns the end and the seconds the process lived.
    def stop_by(self, sent, *args):
        started = time.monotonic()
        process = subprocess.Popen([support.PROGRAM, "--burn-in", *args], env=environment(), stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        try:
            # Its first line a second in, or later on a busy machine.
            self.assertRegex(process.stderr.readline(), rb"^burn-in \d+ s: ")
            process.send_signal(sent)
            output, _ = process.communicate(timeout=10)
            spent = time.monotonic() - started
        finally:
            process.kill()
            process.wait()
        self.assertEqual(process.returncode, 128 + sent)
        return output, spent

    def test_ctrl_c(self):
        burn_in_summary(self, self.stop_by(signal.SIGINT)[0])  # and this machine's sensor figures

    # A service manager's stop, a closed terminal.
    def test_sigterm_and_sighup(self):
        for sent in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=sent.name):
                burn_in_summary(self, self.stop_by(sent)[0])

    # Stopped long before its duration: the end gives the time it ran, in the
    # text and in the JSON.
    def test_interrupted_gives_the_time_it_ran(self):
        output, spent = self.stop_by(signal.SIGINT, "--duration", "600")
        seconds, _ = burn_in_summary(self, output)
        self.assertGreaterEqual(seconds, 1)
        self.assertLessEqual(seconds, spent + 0.05)

        output, spent = self.stop_by(signal.SIGTERM, "--duration", "600", "--json")
        result = json.loads(output)
        self.assertEqual(result["stoppedBy"], "interrupt")
        self.assertGreaterEqual(result["durationSeconds"], 1)
        self.assertLessEqual(result["durationSeconds"], spent + 0.05)

    # The window's message in the terminal's language, named by the program,
    # and no summary.
    def test_wrong_result(self):
        done = subprocess.run([support.BURNFAULT, "--burn-in", "--duration", "60"], env=environment(),
                              capture_output=True, timeout=120)
        self.assertEqual(done.returncode, 3)
        self.assertEqual(done.stdout, b"")
        n = os.cpu_count()
        message = done.stderr.decode().split("\n")[-2]
        self.assertTrue(message.startswith("brontel: The processor computed a wrong result: 1.5 instead of 1.21 "
                                           "(thread %d of %d, " % (n, n)), message)
        self.assertTrue(message.endswith(" s after the burn-in started). The system is unstable."), message)

        done = subprocess.run([support.BURNFAULT, "--burn-in", "--duration", "60", "--json"], env=environment(),
                              capture_output=True, timeout=120)
        self.assertEqual(done.returncode, 3)
        result = json.loads(done.stdout)
        self.assertEqual([result["result"], result["stoppedBy"], result["processors"]], ["wrongResult"] * 2 + [n])
        self.assertEqual([result["wrongResult"][key] for key in ("thread", "threads", "value")], [n, n, 1.5])


class BurnInSensors(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.root = folder.name

    # Starts the burn-in, waits for its first line, then lets the sensors change.
    def burn_in(self, *args, then=lambda: None):
        process = subprocess.Popen([support.BURNSENSORS, self.root, "--burn-in", *args], env=environment(),
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            first = process.stderr.readline()
            then()
            output, errors = process.communicate(timeout=60)
        finally:
            process.kill()
            process.wait()
        return process.returncode, output, first + errors

    def test_figures_every_second_and_at_the_end(self):
        write_sensors(self.root, 45000, [2000000, 3000000])
        status, output, errors = self.burn_in("--duration", "3",
                                              then=lambda: write_sensors(self.root, 47600, [2000000, 4000000]))
        self.assertEqual(status, 0, errors)
        lines = errors.decode().split("\n")
        self.assertRegex(lines[0], r"^burn-in \d+ s: ")
        self.assertTrue(lines[0].endswith(" per busy processor), hottest 45 °C, clock 2500 MHz"), lines)
        self.assertTrue(lines[-2].endswith(" per busy processor), hottest 48 °C, clock 3000 MHz"), lines)
        seconds, sensors = burn_in_summary(self, output)
        self.assertGreaterEqual(seconds, 3)
        self.assertEqual(sensors, ", hottest 48 °C, clock 2500 to 3000 MHz")

    def test_json(self):
        write_sensors(self.root, 45000, [2000000, 3000000])
        status, output, errors = self.burn_in("--duration", "3", "--json",
                                              then=lambda: write_sensors(self.root, 47600, [1000000, 1500000]))
        self.assertEqual(status, 0, errors)
        result = json.loads(output)
        total, busy = result.pop("stepsPerSecond"), result.pop("busyProcessors")
        self.assertGreater(total, 0)
        self.assertGreater(busy, 0)
        self.assertLessEqual(busy, os.cpu_count() + 0.05)
        self.assertAlmostEqual(result.pop("stepsPerSecondPerBusyProcessor") / (total / busy), 1, delta=0.01 / busy)
        duration = result.pop("durationSeconds")  # the time it ran, which a busy machine stretches
        self.assertGreaterEqual(duration, 3)
        self.assertLess(duration, 30)
        self.assertEqual(result, {"processors": os.cpu_count(), "result": "noWrongResult", "stoppedBy": "duration",
                                  "hottestCelsius": 47.6, "lowestClockMHz": 1250, "highestClockMHz": 2500})

    # Ctrl+C never comes: the limit ends the burn-in.
    def test_temperature_limit(self):
        write_sensors(self.root, 60000, [2000000])
        status, output, errors = self.burn_in("--max-temp", "70", "--json",
                                              then=lambda: write_sensors(self.root, 71500, [2000000]))
        self.assertEqual(status, 4, errors)
        self.assertRegex(errors.decode().split("\n")[-2], r"^brontel: the processor reached 71\.5 °C, the limit of "
                                                           r"--max-temp 70: burn-in stopped after \d+ s\.$")
        result = json.loads(output)
        self.assertEqual([result["result"], result["stoppedBy"], result["hottestCelsius"], result["maxTempCelsius"]],
                         ["noWrongResult", "temperature", 71.5, 70])

    # Hot from the start: one second, then the summary and status 4.
    def test_limit_reached_at_once(self):
        write_sensors(self.root, 70000, [2000000])
        status, output, errors = self.burn_in("--max-temp", "70", "--duration", "30")
        self.assertEqual(status, 4, errors)
        self.assertEqual(burn_in_summary(self, output)[1], ", hottest 70 °C, clock 2000 to 2000 MHz")

    # No temperature, no limit to keep: refused before the burn-in starts.
    def test_limit_needs_a_temperature(self):
        write_sensors(self.root, 50000, [2000000])
        os.remove(os.path.join(self.root, "sys/class/hwmon/hwmon0/temp1_input"))
        done = subprocess.run([support.BURNSENSORS, self.root, "--burn-in", "--max-temp", "80"], env=environment(),
                              capture_output=True, timeout=60)
        self.assertEqual(done.returncode, 2)
        self.assertEqual(done.stdout, b"")
        self.assertTrue(done.stderr.startswith(b"brontel: --max-temp: this machine gives no processor temperature"),
                        done.stderr)
        self.assertNotIn(b"burn-in 1 s", done.stderr)


class Threads(unittest.TestCase):
    # --threads all means the processors the program may use; more threads
    # than those are warned of.
    @unittest.skipUnless(shutil.which("taskset"), "taskset is not installed")
    def test_affinity_mask(self):
        for threads, count, warned in (("all", 1, False), ("2", 2, True)):
            with self.subTest(threads=threads):
                done = subprocess.run(["taskset", "-c", "0", support.PROGRAM, "--run", "--tests", "3", "--threads",
                                       threads, "--json"], env=environment(), capture_output=True, timeout=120)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(json.loads(done.stdout)["threads"], count)
                self.assertEqual(b"brontel: warning: 2 threads on the one processor this program may use: the "
                                 b"threads will share processors" in done.stderr, warned, done.stderr)

    def test_two_threads(self):
        done = run("--run", "--tests", "3", "--threads", "2", "--repetitions", "3", "--json", "--verbose")
        self.assertEqual(done.returncode, 0, done.stderr)
        result = json.loads(done.stdout)
        self.assertEqual(result["threads"], 2)
        [test] = result["tests"]
        self.assertEqual(set(test), TEST_KEYS - {"repetitionsMs", "repetitionsUs"} | INTERVAL_KEYS |
                         {"threadRepetitionsMs", "threadRepetitionsUs", "singleThread", "scaling", "scalingMin",
                          "scalingMax", "scalingRounds", "singleThreadProcessors", "outliers"})
        self.assertEqual(set(test["singleThread"]), TEST_KEYS - {"test"} | INTERVAL_KEYS | {"outliers"})
        single = test["singleThread"]
        self.assertEqual(len(single["repetitionsMs"]), 3)
        self.assertEqual(single["score"], 10_000_000 // (sum(single["repetitionsMs"]) // 3))
        assert_estimate(self, single, single["repetitionsUs"])

        # Each thread timed its own three repetitions; the score is the sum of theirs.
        threads = test["threadRepetitionsMs"]
        self.assertEqual([len(own) for own in threads], [3, 3])
        self.assertEqual(test["score"], sum(10_000_000 // (sum(own) // 3) for own in threads))
        every = sorted(threads[0] + threads[1])
        self.assertEqual([test["minMs"], test["medianMs"], test["maxMs"]],
                         [every[0], (every[2] + every[3]) / 2, every[-1]])
        # The threaded pass's figures are those of each round's threads' mean.
        threads_us = test["threadRepetitionsUs"]
        assert_estimate(self, test, [(a + b) / 2 for a, b in zip(*threads_us)])

        # Each round's scaling: the threads' speeds over twice the single thread's in the same round.
        scalings = sorted(sum(s / own for own in times) / 2
                          for s, times in zip(single["repetitionsUs"], zip(*threads_us)))
        self.assertEqual(test["scalingRounds"], 3)
        for shown, value in zip([test["scalingMin"], test["scaling"], test["scalingMax"]], scalings):
            self.assertAlmostEqual(shown, value, delta=0.00051)

        # A warning for each pass whose repetitions varied by more than 10 %, and only then.
        warnings = [line for line in done.stderr.split(b"\n") if b"warning" in line and b" varied " in line]
        expected = [b"test 3 varied" for t in [single] if t["maxMs"] > 1.1 * t["minMs"]] + \
                   [b"test 3 on 2 threads varied" for t in [test] if t["maxMs"] > 1.1 * t["minMs"]]
        self.assertEqual([w.split(b" by ")[0] for w in warnings], [b"brontel: warning: " + e for e in expected])
        # A warning for each pass with outliers, naming those of its JSON.
        named = [re.findall(rb"repetition (\d+) \(", line) for line in done.stderr.split(b"\n")
                 if b"repetitions are outliers" in line]
        self.assertEqual(named, [[b"%d" % r for r in t["outliers"]["repetitions"]] for t in [single, test]
                                 if t["outliers"]["repetitions"]])
        # The repetitions alternate, so a slow spell of the machine meets both
        # kinds; from the first timed repetition on, each line tells the time left.
        progress = [re.fullmatch(rb"(.+?)(, about \d+ s left( \(a guess from typical times\))?)?", line).groups()
                    for line in done.stderr.split(b"\n")[:7]]
        self.assertEqual([what for what, _, _ in progress],
                         [line for r in (1, 2, 3) for line in (b"test 3, repetition %d of 3" % r,
                                                               b"test 3 on 2 threads, repetition %d of 3" % r)] +
                         [b"finished"])
        self.assertEqual([left is not None for _, left, _ in progress], [False] + [True] * 5 + [False])
        # A guess until the threaded pass has run once: its time was the single thread's.
        self.assertEqual([guess is not None for _, _, guess in progress], [False, True] + [False] * 5)

    # Ctrl+C during the threaded pass stops every thread; the test that did
    # not finish both passes is left out.
    def test_ctrl_c_on_threads(self):
        process = subprocess.Popen([support.PROGRAM, "--run", "--tests", "3", "--threads", "2", "--repetitions", "20",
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
        self.assertIn(b"interrupted", errors.split(b"\n"))  # a warning on the single pass may follow

    # More threads than the memory allows: a message, not a crash.
    @unittest.skipIf(os.environ.get("BRONTEL_SANITIZE"), "a sanitizer's shadow memory does not fit under ulimit -v")
    def test_threads_beyond_the_memory(self):
        done = subprocess.run(["sh", "-c", 'ulimit -v 600000; exec "$0" "$@"', support.PROGRAM, "--run", "--tests", "3",
                               "--threads", "1024"], env=environment(), capture_output=True, timeout=120)
        self.assertEqual(done.returncode, 1, done.stderr)
        # The threads start before any repetition runs (after the warning that they share processors).
        self.assertRegex(done.stderr, rb"^(brontel: warning: [^\n]*\n)?brontel: cannot start 1024 threads: ")
        self.assertEqual(done.stdout, b"")

    def test_text_and_system(self):
        done = run("--run", "--tests", "1", "--threads", "all")
        self.assertEqual(done.returncode, 0, done.stderr)
        lines = done.stdout.decode().split("\n")
        n = os.cpu_count()
        self.assertEqual(lines[4], "threads: %d" % n)
        score = int(lines[10].split(": ")[1].split(" ")[0])
        last = lines[-3].split(" ")  # then the line on where the single thread ran (perprocessor.py)
        self.assertEqual(last[:6], ["test", "1:", "1", "thread", last[4], "%d" % n])
        self.assertEqual(int(last[7].rstrip(",")), score)
        self.assertEqual(lines[-4], "")

        done = run("--run", "--tests", "1", "--json")
        result = json.loads(done.stdout)
        self.assertEqual(result["program"], {"name": "Brontel", "version": support.VERSION})
        system = result["system"]
        self.assertEqual(system["processor"], processor_model())
        self.assertEqual(system["logicalProcessors"], n)
        self.assertEqual(system["physicalCores"], physical_cores())
        self.assertEqual(system["hypervisor"], "hypervisor" in cpuinfo_flags())
        self.assertEqual(system["architecture"], platform.machine())
        self.assertIn(platform.release(), system["kernel"])
        self.assertTrue(system["os"])


# A process's processor time so far, in seconds.
def processor_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rpartition(")")[2].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")  # utime, stime


# A busy loop pinned to the run's processor takes about half of it: the run's
# line on standard error and its JSON name the loop. Both run at the highest
# priority, which keeps other work off that processor as far as the
# scheduler's groups allow.
class Interference(unittest.TestCase):
    PINNED = ["nice", "-n", "-20", "taskset", "-c", "0"]

    # The run, and the processors the loop used meanwhile.
    def run_beside_a_loop(self):
        loop = subprocess.Popen(self.PINNED + ["sh", "-c", "while :; do :; done"])
        try:
            started, used = time.monotonic(), processor_seconds(loop.pid)
            done = subprocess.run(self.PINNED + [support.PROGRAM, "--run", "--tests", "3", "--repetitions", "3",
                                                 "--json", "--verbose"], env=environment(), capture_output=True,
                                  timeout=300)
            used = (processor_seconds(loop.pid) - used) / (time.monotonic() - started)
        finally:
            loop.kill()
            loop.wait()
        self.assertEqual(done.returncode, 0, done.stderr)
        return loop.pid, used, done

    # On a busy machine a program on the other processors may use more than
    # the loop: such a round names that program, and is run again.
    def test_the_loop_is_named(self):
        for _ in range(3):
            pid, used, done = self.run_beside_a_loop()
            [test] = json.loads(done.stdout)["tests"]
            seen = test["interference"]
            accounting = {"ownProcessors", "idleProcessors", "processors", "unaccountedProcessors"}
            self.assertTrue({"ownProcessorShare", "othersProcessors"} | accounting <= set(seen) <=
                            {"ownProcessorShare", "othersProcessors", "stealProcessors", "busiest"} | accounting, seen)
            self.assertLess(seen["ownProcessorShare"], 0.95)
            self.assertTrue(json.loads(done.stdout)["contended"])
            # The run's own use, the others', steal and idle add up to the
            # processors the kernel counts, within the counters' ticks.
            self.assertEqual(seen["processors"], os.cpu_count())
            self.assertAlmostEqual(seen["ownProcessors"], seen["ownProcessorShare"], delta=0.011)
            self.assertLess(abs(seen["unaccountedProcessors"]), 0.25, seen)
            self.assertGreater(seen["othersProcessors"], max(0.1, used - 0.15))
            self.assertGreaterEqual(seen.get("stealProcessors", 0), 0)
            lines = [line for line in done.stderr.decode().split("\n") if line.startswith("brontel: test 3: ")]
            self.assertEqual(len(lines), 1, done.stderr)
            self.assertRegex(lines[0], r"^brontel: test 3: the run had \d+ % of a processor; other programs used "
                                       r"\d+\.\d processors, ")
            busiest = seen["busiest"]
            self.assertRegex(lines[0], r", (most of it|the busiest) %s \(pid %d\)" % (re.escape(busiest["name"]),
                                                                                      busiest["pid"]))
            if busiest["pid"] == pid:
                self.assertEqual(busiest["name"], "sh")
                self.assertAlmostEqual(busiest["processors"], used, delta=0.15)
                return
            self.assertGreater(busiest["processors"], used - 0.15, busiest)
        self.skipTest("other programs were busier than the loop, three times")

    # A run that shared its processor with the loop is not saved: its output
    # and report are written, a line says nothing was saved and how to save
    # it anyway, and the status is 2; --force saves it.
    def test_contended_run_not_saved(self):
        with tempfile.TemporaryDirectory() as folder:
            database = os.path.join(folder, "database.btl")
            factory = factory_bytes(folder)
            with open(database, "wb") as f:
                f.write(factory)
            report = os.path.join(folder, "r.txt")
            loop = subprocess.Popen(self.PINNED + ["sh", "-c", "while :; do :; done"])
            try:
                refused = subprocess.run(self.PINNED + [support.PROGRAM, "--run", "--report", report, "--save-result",
                                                        "Busy PC", "--database", database, "--json"],
                                         env=environment(), capture_output=True, timeout=600)
                forced = subprocess.run(self.PINNED + [support.PROGRAM, "--run", "--save-result", "Busy PC",
                                                       "--database", database, "--force", "--json"],
                                        env=environment(), capture_output=True, timeout=600)
            finally:
                loop.kill()
                loop.wait()
            self.assertEqual(refused.returncode, 2, refused.stderr)
            self.assertTrue(json.loads(refused.stdout)["contended"])
            self.assertTrue(os.path.exists(report))
            self.assertTrue(refused.stderr.endswith(
                ("brontel: --save-result: other programs or the host took processor time from the tests, as the "
                 "lines above say, so their scores are not this machine's: nothing was saved to %s. Run again on a "
                 "quiet machine, or add --force to save it anyway.\n" % database).encode()), refused.stderr)
            self.assertNotIn(b"added ", refused.stderr)

            self.assertEqual(forced.returncode, 0, forced.stderr)
            result = json.loads(forced.stdout)
            self.assertTrue(result["contended"])
            with open(database, "rb") as f:
                self.assertEqual(f.read(), factory + record_bytes("Busy PC", result))

    # --per-processor beside a loop on the last processor: a processor named
    # slower is said to be measured while other programs ran, not as the
    # hardware's difference.
    @unittest.skipIf(len(os.sched_getaffinity(0)) < 2, "one processor: nothing to compare")
    def test_a_processor_shared_with_the_loop(self):
        last = max(os.sched_getaffinity(0))
        slower = re.compile(r"^processor %d measured \d+ %% slower than processor \d+ on test 3 while other programs "
                            r"used \d+\.\d processors[^:]*: so it is not the hardware's difference$" % last)
        for _ in range(3):
            loop = subprocess.Popen(["nice", "-n", "-20", "taskset", "-c", str(last), "sh", "-c", "while :; do :; done"])
            try:
                done = subprocess.run(["nice", "-n", "-20", support.PROGRAM, "--run", "--tests", "3", "--repetitions",
                                       "2", "--per-processor"], env=environment(), capture_output=True, timeout=300)
            finally:
                loop.kill()
                loop.wait()
            self.assertEqual(done.returncode, 0, done.stderr)
            lines = done.stdout.decode().split("\n")
            self.assertEqual([line for line in lines if re.match(r"^processor \d+ is ", line)], [], done.stdout)
            if any(slower.match(line) for line in lines):
                return
        self.skipTest("the shared processor was not 10 % slower than the fastest, three times")


# What standard error tells of a run: by default a line per test that needs
# attention and a summary, each short; --verbose, every line in full. A run
# paused and continued as cpulimit does it (SIGSTOP, SIGCONT) was held back,
# which its lines say (beside a busy machine, with the pauses), and none says
# that nothing else ran.
class Warnings(unittest.TestCase):
    # The run of test 3, stopped and continued every 50 ms from its first
    # repetition on.
    def paused_run(self, *extra):
        process = subprocess.Popen([support.PROGRAM, "--run", "--tests", "3", "--repetitions", "3", "--json", *extra],
                                   env=environment(), stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            process.stderr.readline()  # the first repetition's line: the run counts its pauses
            while process.poll() is None:
                time.sleep(0.05)
                process.send_signal(signal.SIGSTOP)
                time.sleep(0.05)
                process.send_signal(signal.SIGCONT)
            output, errors = process.communicate(timeout=60)
        finally:
            process.kill()
            process.wait()
        self.assertEqual(process.returncode, 0, errors)
        [test] = json.loads(output)["tests"]
        self.assertGreater(test["interference"]["pauses"], 0, test)
        lines = [line.decode() for line in errors.split(b"\n") if line.startswith(b"brontel: ")]
        return test["interference"], lines

    def test_held_back_by_default_and_in_full(self):
        seen, lines = self.paused_run()
        pauses = seen["pauses"]
        self.assertEqual(len(lines), 2, lines)
        if seen.get("heldBack"):
            self.assertRegex(lines[0], r"^brontel: test 3: the run was held back to \d+ %% of a processor; pauses "
                                       r"\(SIGSTOP\): %d(; |$)" % pauses)
        else:  # others were busy too
            self.assertRegex(lines[0], r"^brontel: test 3: the machine was busy: [^;]+(; most of it [^;]+)?; pauses "
                                       r"\(SIGSTOP\): %d(; |$)" % pauses)
        self.assertEqual(lines[1], "brontel: tests needing attention: 1 of 1; --verbose gives the full accounting")
        for line in lines:
            self.assertLess(len(line), 160, line)

        seen, lines = self.paused_run("--verbose")
        held = [line for line in lines if line.startswith("brontel: test 3: ")]
        self.assertEqual(len(held), 1, lines)
        if seen.get("heldBack"):
            self.assertRegex(held[0], r"^brontel: test 3: the run was held back to \d+ %% of a processor \(pauses "
                                      r"\(SIGSTOP\): %d\); of the machine's %d processors, this run used "
                                      % (seen["pauses"], os.cpu_count()))
        else:
            self.assertIn("; the run was also held back (pauses (SIGSTOP): %d); " % seen["pauses"], held[0])
        for line in lines:
            self.assertNotIn("nothing else measurable ran", line)
            self.assertNotIn("needing attention", line)


class SaveResult(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.factory = factory_bytes(self.folder.name)

    def scratch_database(self, name):
        path = os.path.join(self.folder.name, name)
        with open(path, "wb") as f:
            f.write(self.factory)
        return path

    # <prefix>/bin/brontel and the factory copy, <prefix>/share/brontel/database.btl.
    def installed_program(self):
        prefix = os.path.join(self.folder.name, "prefix")
        os.makedirs(os.path.join(prefix, "bin"))
        os.makedirs(os.path.join(prefix, "share", "brontel"))
        program = shutil.copy(support.PROGRAM, os.path.join(prefix, "bin", "brontel"))
        with open(os.path.join(prefix, "share", "brontel", "database.btl"), "wb") as f:
            f.write(self.factory)
        return prefix, program

    # A $HOME that is not absolute is not where the user's file goes: the
    # account's home is. Run as an account whose home does not exist, the copy
    # fails and names the file it meant, and nothing is made anywhere.
    @unittest.skipUnless(os.geteuid() == 0, "runs the program as another account")
    def test_home_that_is_not_absolute(self):
        try:
            account = pwd.getpwnam("nobody")
        except KeyError:
            self.skipTest("no account 'nobody'")
        if os.path.exists(account.pw_dir):
            self.skipTest("the home of 'nobody', %s, exists" % account.pw_dir)
        _, program = self.installed_program()
        os.chmod(self.folder.name, 0o755)
        work = os.path.join(self.folder.name, "work")
        os.mkdir(work)
        os.chmod(work, 0o777)

        def as_nobody():
            os.setgroups([])
            os.setgid(account.pw_gid)
            os.setuid(account.pw_uid)
        meant = os.path.join(account.pw_dir, ".local/share/brontel/database.btl")
        for home in ("relhome", "", None):
            with self.subTest(home=home):
                env = {k: v for k, v in environment().items() if k not in ("HOME", "XDG_DATA_HOME")}
                if home is not None:
                    env["HOME"] = home
                done = subprocess.run([program, "--run", "--save-result", "x"], env=env, cwd=work,
                                      capture_output=True, timeout=120, preexec_fn=as_nobody)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertTrue(done.stderr.startswith(('brontel: Cannot create file "%s". ' % meant).encode()),
                                done.stderr)
                self.assertEqual(os.listdir(work), [])

    # An installed program: the user's file, made from the factory copy, gets
    # the record; nothing under the prefix changes.
    def test_into_the_users_database(self):
        prefix, program = self.installed_program()
        env = environment()
        env["HOME"] = os.path.join(self.folder.name, "home")
        env["XDG_DATA_HOME"] = os.path.join(self.folder.name, "data")
        done = subprocess.run([program, "--run", "--save-result", "Мой ПК, 4 ГГц", "--force", "--json"], env=env,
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

    # A database that would take no record is refused before anything runs
    # and left as it is (the tables of refusals are options_test.cpp's and
    # preflight_test.cpp's; here a file that is no database).
    def test_refused_before_the_run(self):
        shell = os.path.join(self.folder.name, ".bashrc")
        with open(shell, "wb") as f:
            f.write(b"# ~/.bashrc\nexport PATH\n")
        done = run("--run", "--save-result", "x", "--database", shell)
        self.assertEqual(done.returncode, 2)
        self.assertEqual(done.stdout, b"")
        self.assertEqual(done.stderr, ('brontel: The file "%s" does not read as a database (\'export PATH\' is not a '
                                       'valid integer value): the record was not added.\n' % shell).encode() + TRY_HELP)
        with open(shell, "rb") as f:
            self.assertEqual(f.read(), b"# ~/.bashrc\nexport PATH\n")

    # A large database under a low address-space limit: the file that could
    # not be read and why, before the run. The lowest limit the program starts
    # under leaves too little for a file of 50 MB; its last record is wrong, so
    # a file that did load would be refused too and nothing ever runs.
    @unittest.skipIf(os.environ.get("BRONTEL_SANITIZE"), "a sanitizer's shadow memory does not fit under a limit")
    def test_database_beyond_the_memory(self):
        path = os.path.join(self.folder.name, "big.btl")
        record = b"Processor\r\n" + b"123456\r\n" * 6
        with open(path, "wb") as f:
            f.write(record * (50_000_000 // len(record)) + b"Last\r\nx\r\n" + b"1\r\n" * 5)

        def limited(megabytes, *args):
            def limit():
                resource.setrlimit(resource.RLIMIT_AS, (megabytes << 20, megabytes << 20))
            return subprocess.run([support.PROGRAM, "--run", *args], env=environment(), capture_output=True,
                                  timeout=120, preexec_fn=limit)
        lowest = next((mb for mb in range(32, 1025, 32) if limited(mb, "--tests", "7").returncode == 2), None)
        if lowest is None:
            self.skipTest("the program does not start under any limit up to 1 GB")
        done = limited(lowest, "--save-result", "x", "--database", path)
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertEqual(done.stdout, b"")
        self.assertEqual(done.stderr, ('brontel: Cannot open file "%s". Out of memory.\n' % path).encode() + TRY_HELP)

    # A process that holds a lock on the file itself until the test ends: a
    # shared one on a descriptor opened for reading ("read", as any reader
    # may), or an exclusive one ("write", as version 1.1.0 locked it). The
    # system's Python, which any account may run; it says "locked" once held.
    def holding_a_lock(self, path, kind, prefix=()):
        holder = subprocess.Popen([*prefix, "/usr/bin/python3", "-c",
                                   "import fcntl, signal, sys; f = open(sys.argv[2], 'rb' if sys.argv[1] == 'read' "
                                   "else 'r+b'); fcntl.lockf(f, fcntl.LOCK_SH if sys.argv[1] == 'read' else "
                                   "fcntl.LOCK_EX); print('locked', flush=True); signal.pause()", kind, path],
                                  stdout=subprocess.PIPE)
        self.addCleanup(holder.stdout.close)
        self.addCleanup(holder.wait)
        self.addCleanup(holder.kill)
        return holder

    # A user who may only read the shared file holds a lock on it all the
    # while: the save goes through, and leaves nothing beside the file.
    @unittest.skipUnless(os.geteuid() == 0, "runs a reader as another account")
    def test_a_reader_keeps_no_writer_out(self):
        os.chmod(self.folder.name, 0o755)
        path = self.scratch_database("team.btl")
        os.chmod(path, 0o644)
        reader = self.holding_a_lock(path, "read", ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"])
        if reader.stdout.readline() != b"locked\n":
            self.skipTest("cannot run a process as nobody here")
        done = run("--run", "--save-result", "Team PC", "--database", path, "--force", timeout=300)
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(path, "rb") as f:
            self.assertEqual(f.read()[len(self.factory):].split(b"\r\n")[0], b"Team PC")
        self.assertEqual(os.listdir(self.folder.name), ["team.btl"])

    # A database another writer keeps locked (here an older copy of the
    # program, which locks the file itself) is found busy before the run,
    # after the wait a write would get: nothing runs for a record that could
    # not be added.
    def test_busy_before_the_run(self):
        path = self.scratch_database("team.btl")
        holder = self.holding_a_lock(path, "write")
        self.assertEqual(holder.stdout.readline(), b"locked\n")
        done = run("--run", "--save-result", "x", "--database", path)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stdout, b"")
        self.assertEqual(done.stderr, ('brontel: The database "%s" is busy: another copy of the program kept it locked '
                                       'for 5 s. Try again once that copy has finished.\n' % path).encode())

    # Names as long as the folder takes are written, as the database and as
    # an output; one byte more is refused before anything runs.
    def test_long_names(self):
        database = self.scratch_database("d" * 243 + ".btl")
        report = os.path.join(self.folder.name, "r" * 243 + ".txt")
        done = run("--run", "--report", report, "--save-result", "x", "--database", database, "--force",
                   timeout=300)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertTrue(os.path.exists(report))
        with open(database, "rb") as f:
            self.assertEqual(f.read()[len(self.factory):].split(b"\r\n")[0], b"x")
        self.assertEqual(sorted(os.listdir(self.folder.name)), sorted([os.path.basename(database),
                                                                       os.path.basename(report)]))
        too_long = os.path.join(self.folder.name, "r" * 256)
        refused = run("--run", "--report", too_long)
        self.assertEqual(refused.returncode, 2)
        self.assertEqual(refused.stdout, b"")
        self.assertIn(b"File name too long", refused.stderr)

    # A read-only file system where the user's file would be made: named as
    # such, not as a missing folder.
    @unittest.skipUnless(os.geteuid() == 0, "mounts a file system")
    def test_read_only_home(self):
        _, program = self.installed_program()
        data = os.path.join(self.folder.name, "data")
        os.mkdir(data)
        if subprocess.run(["mount", "-t", "tmpfs", "-o", "ro,size=64k", "tmpfs", data]).returncode != 0:
            self.skipTest("cannot mount a file system here")
        self.addCleanup(subprocess.run, ["umount", "-l", data])
        env = environment()
        env["XDG_DATA_HOME"] = data
        done = subprocess.run([program, "--run", "--save-result", "x"], env=env, capture_output=True, timeout=120)
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertEqual(done.stderr, ('brontel: Cannot create file "%s/brontel/database.btl". Read-only file system.\n'
                                       % data).encode() + TRY_HELP)

    # Three machines saving into one shared file at the same moment: the
    # database's lock keeps every record.
    def test_saving_at_once(self):
        path = self.scratch_database("shared.btl")
        names = ["first", "second", "third"]
        # Three runs at once contend for the processors: --force saves them all the same.
        processes = [subprocess.Popen([support.PROGRAM, "--run", "--save-result", name, "--database", path, "--force",
                                       "--json"], env=environment(), stdout=subprocess.PIPE, stderr=subprocess.PIPE)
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


# Ctrl+C, SIGTERM and SIGHUP end a run with 128 + the signal's number and a
# last line that says which files it wrote: none when the signal came before
# them; a write under way is finished first. Other signals end the program
# as before, but never in the middle of a write.
class Signals(unittest.TestCase):
    STATUSES = ((signal.SIGINT, 130), (signal.SIGTERM, 143), (signal.SIGHUP, 129))

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.reports = os.path.join(folder.name, "reports")
        self.databases = os.path.join(folder.name, "databases")
        os.mkdir(self.reports)
        os.mkdir(self.databases)
        self.report = os.path.join(self.reports, "r.txt")
        self.database = os.path.join(self.databases, "database.btl")
        self.factory = factory_bytes(folder.name)
        self.old = self.factory

    # Starts a run that writes both files, waits for the stderr line that
    # starts with `line`, then calls when(process).
    def run_until(self, line, when):
        with open(self.database, "wb") as f:
            f.write(self.old)
        process = subprocess.Popen([support.PROGRAM, "--run", "--report", self.report, "--save-result", "Мой ПК",
                                    "--database", self.database, "--force", "--json"],
                                   env=environment(), stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            for seen in process.stderr:
                if seen.startswith(line):
                    break
            else:
                self.fail("the run never showed " + line.decode())
            when(process)
            output, errors = process.communicate(timeout=120)
        finally:
            process.kill()
            process.wait()
        return process.returncode, output, errors

    def database_bytes(self):
        with open(self.database, "rb") as f:
            return f.read()

    def test_during_the_run_nothing_is_written(self):
        for sent, status in self.STATUSES:
            with self.subTest(signal=sent.name):
                returncode, output, errors = self.run_until(b"test 2, repetition 1 ",
                                                            lambda process: process.send_signal(sent))
                self.assertEqual(returncode, status, errors)
                self.assertTrue(json.loads(output)["cancelled"])
                self.assertTrue(without_interference(errors).endswith(
                    b"interrupted\nbrontel: interrupted: nothing was written\n"), errors)
                self.assertEqual(os.listdir(self.reports), [])
                self.assertEqual(os.listdir(self.databases), ["database.btl"])
                self.assertEqual(self.database_bytes(), self.old)

    # Sends the signal once the database's write has begun: the new file
    # beside it has appeared, or the file itself has changed. A large
    # database (10 MB) keeps the write going long enough to be seen.
    def signal_during_the_write(self, sent):
        self.old = self.factory + b"".join(b"machine %d\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n" % i for i in range(300000))

        def when_written(process):
            while process.poll() is None:
                if len(os.listdir(self.databases)) > 1 or os.path.getsize(self.database) != len(self.old):
                    process.send_signal(sent)
                    return
            self.fail("the database's write was never seen")
        return self.run_until(b"finished", when_written)

    # On a busy machine the write may be over before the signal is taken:
    # such a round shows nothing, so it is run again, a few times at most.
    def signal_landing_in_the_write(self, sent):
        for _ in range(5):
            returncode, output, errors = self.signal_during_the_write(sent)
            if returncode != 0:
                return returncode, output, errors
            self.check_files("Мой ПК")  # too late, but whole all the same
        self.skipTest("the write was over before %s was taken, five times" % sent.name)

    def check_files(self, name):
        self.assertEqual(os.listdir(self.reports), ["r.txt"])
        with open(self.report, "rb") as f:
            self.assertEqual(len(f.read().split(b"\r\n")), 21)
        self.assertEqual(os.listdir(self.databases), ["database.btl"])  # no new file left beside it
        saved = self.database_bytes()
        self.assertTrue(saved.startswith(self.old))
        self.assertEqual(saved[len(self.old):].split(b"\r\n")[0], name.encode("cp1251"))

    def test_during_the_write_the_write_finishes(self):
        for sent, status in self.STATUSES:
            with self.subTest(signal=sent.name):
                returncode, output, errors = self.signal_landing_in_the_write(sent)
                self.assertEqual(returncode, status, errors)
                self.check_files("Мой ПК")
                self.assertEqual(self.database_bytes(), self.old + record_bytes("Мой ПК", json.loads(output)))
                self.assertTrue(errors.endswith(('added "Мой ПК" to %s\nbrontel: interrupted: the report "%s" was '
                                                 'written and the result saved to "%s"\n'
                                                 % (self.database, self.report, self.database)).encode()), errors)

    # A signal that is no interruption ends the program by itself, as it
    # did, but only once the write is over.
    def test_other_signals_wait_for_the_write(self):
        for sent in (signal.SIGUSR1, signal.SIGALRM):
            with self.subTest(signal=sent.name):
                returncode, _, errors = self.signal_landing_in_the_write(sent)
                self.assertEqual(returncode, -sent, errors)
                self.check_files("Мой ПК")


if __name__ == "__main__":
    support.take_arguments("PROGRAM", "BURNFAULT", "BURNSENSORS", "VERSION", "PACKAGE_VERSION")
    unittest.main()
