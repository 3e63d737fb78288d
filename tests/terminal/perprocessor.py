#!/usr/bin/env python3
"""--per-processor of the real program: each processor's own speed, the
threads' scaling against them, and the burn-in one processor at a time.

perprocessor.py BRONTEL BURNFAULT BURNSENSORS VERSION PACKAGE_VERSION [TestClass ...],
as terminal.py, with the same helpers (tests/support/terminalrun.py)."""
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import terminalrun as support  # noqa: E402
from terminalrun import environment, error_lines, without_interference  # noqa: E402

ALLOWED = sorted(os.sched_getaffinity(0))


def run(*args, processors=None):
    return support.run(*args, processors=processors, timeout=300)


ROW = re.compile(r"^(\d+) +(.*)$")
CELL = re.compile(r"(\d+\.\d) ms(?: ± \d+\.\d %)?  (\d+)")
# The hardware's difference, one measured while other programs ran, or on a
# virtual machine one measured during this run.
SLOWER = re.compile(r"^processor (\d+) (is|measured) (\d+) % slower than processor (\d+) on test (\d)(?:$| while "
                    r"other programs used \d+\.\d processors[^:]*: so it is not the hardware's difference$|( during "
                    r"this run; on a virtual machine this may change from minute to minute)$)")
VIRTUAL = "hypervisor" in support.cpuinfo_flags()


def table(stdout):
    """The per-processor block: {processor: [(ms, score) per test]}, the
    slower lines and the lines between the heading and the table."""
    lines = stdout.decode().split("\n")
    start = next(i for i, line in enumerate(lines) if line.startswith("each processor alone, one thread pinned"))
    header = next(i for i in range(start, len(lines)) if lines[i].startswith("processor  "))
    rows = {}
    i = header + 1
    while i < len(lines) and ROW.match(lines[i]):
        number, cells = ROW.match(lines[i]).groups()
        rows[int(number)] = [(float(ms), int(score)) for ms, score in CELL.findall(cells)]
        i += 1
    slower = [SLOWER.match(line).groups() for line in lines[i:] if SLOWER.match(line)]
    return rows, slower, lines[start + 1:header]


class Run(unittest.TestCase):
    # Every allowed processor runs every test alone; a processor more than
    # 10 % slower than the fastest is named, one within it is not.
    def test_table_and_slower_lines(self):
        done = run("--run", "--tests", "1,3", "--repetitions", "2", "--per-processor")
        self.assertEqual(done.returncode, 0, done.stderr)
        rows, slower, notes = table(done.stdout)
        self.assertEqual(notes, [])
        self.assertEqual(sorted(rows), ALLOWED)
        named = {(int(p), int(t)): (int(percent), int(fastest)) for p, _, percent, fastest, t, _ in slower}
        # A virtual machine's processors are the host's of the moment: never the hardware's difference.
        for _, verb, _, _, _, during in slower:
            self.assertFalse(VIRTUAL and verb == "is", slower)  # "is" only off a virtual machine
            self.assertTrue(during is None or VIRTUAL, slower)
        for column, test in enumerate((1, 3)):
            times = {p: rows[p][column][0] for p in rows}
            fastest = min(times, key=times.get)
            for p, ms in times.items():
                # The score is from the whole milliseconds' mean, which the finer mean shown is within
                # a millisecond and a half of (and a tenth's rounding).
                self.assertGreaterEqual(rows[p][column][1], 10_000_000 // (ms + 1.55))
                self.assertLessEqual(rows[p][column][1], 10_000_000 / max(1, ms - 1.55))
                percent = 100 * (1 - times[fastest] / ms)
                if percent > 10.5:  # the shown times are rounded to a tenth
                    self.assertEqual(named.get((p, test)), (round(percent), fastest), (p, test, times))
                elif percent < 9.5:
                    self.assertNotIn((p, test), named)

    def test_json(self):
        done = run("--run", "--tests", "3", "--repetitions", "2", "--per-processor", "--json")
        self.assertEqual(done.returncode, 0, done.stderr)
        result = json.loads(done.stdout)
        self.assertEqual(result["perProcessor"]["processors"], ALLOWED)
        self.assertEqual(result["perProcessor"]["onlineProcessors"], os.cpu_count())
        [test] = result["tests"]
        self.assertEqual([p["processor"] for p in test["processors"]], ALLOWED)
        means = []
        for p in test["processors"]:
            self.assertEqual(len(p["repetitionsUs"]), 2)
            self.assertAlmostEqual(p["meanMs"], sum(p["repetitionsUs"]) / 2000, delta=0.00051)
            means.append(p["meanMs"])
        for p in test["processors"]:
            self.assertAlmostEqual(p["slowerPercent"], 100 * (1 - min(means) / p["meanMs"]), delta=0.051)
        # The single-thread figures are each round's mean over the processors.
        rounds = zip(*(p["repetitionsUs"] for p in test["processors"]))
        self.assertEqual(test["repetitionsUs"], [sum(r) // len(ALLOWED) for r in rounds])
        # Each processor's turns are watched as the tests are.
        for p in test["processors"]:
            self.assertGreater(p["interference"]["ownProcessorShare"], 0, p)
            self.assertEqual(p["interference"]["processors"], os.cpu_count())

    # Each processor's repetitions get the spread warning a pass gets, and
    # only where they varied by more than 10 % (a tenth of a per cent either
    # side is left to the milliseconds the warning counts).
    def test_spread_warned_for_each_processor(self):
        done = run("--run", "--tests", "3", "--repetitions", "3", "--per-processor", "--json", "--verbose")
        self.assertEqual(done.returncode, 0, done.stderr)
        [test] = json.loads(done.stdout)["tests"]
        warned = {int(n) for n in re.findall(rb"brontel: warning: test 3 on processor (\d+) varied by ", done.stderr)}
        for p in test["processors"]:
            times = p["repetitionsUs"]
            ratio = max(times) / min(times)
            if ratio > 1.11:
                self.assertIn(p["processor"], warned, done.stderr)
            elif ratio < 1.09:
                self.assertNotIn(p["processor"], warned, done.stderr)

    # Under taskset only the allowed processor runs, and the output says the
    # others were left out.
    @unittest.skipIf(len(ALLOWED) < 2, "one processor: nothing to leave out")
    def test_under_taskset(self):
        last = ALLOWED[-1]
        done = run("--run", "--tests", "3", "--per-processor", processors={last})
        self.assertEqual(done.returncode, 0, done.stderr)
        rows, slower, notes = table(done.stdout)
        self.assertEqual(list(rows), [last])
        self.assertEqual(slower, [])
        self.assertEqual(notes, ["only processor %d of this machine's %d may be used by this program (its affinity "
                                 "mask, as taskset sets it): the others are left out" % (last, os.cpu_count())])

    # With threads: each round's threads' speeds over the sum of the own
    # speeds of the processors they ran on; without --per-processor a line
    # says which processor the single-thread figures came from.
    def test_scaling_against_each_processor(self):
        done = run("--run", "--tests", "3", "--repetitions", "2", "--threads", "all", "--per-processor", "--json")
        self.assertEqual(done.returncode, 0, done.stderr)
        [test] = json.loads(done.stdout)["tests"]
        self.assertEqual(test["scalingProcessors"], ALLOWED[:os.cpu_count()])
        scalings = []
        for r in range(2):
            threads = sum(1 / own[r] for own in test["threadRepetitionsUs"])
            alone = sum(1 / p["repetitionsUs"][r] for p in test["processors"][:len(test["threadRepetitionsUs"])])
            scalings.append(threads / alone)
        self.assertAlmostEqual(test["scaling"], statistics.median(scalings), delta=0.0006)

        # Two threads on the first two processors, or both on the only one.
        done = run("--run", "--tests", "3", "--threads", "2", "--per-processor")
        self.assertEqual(done.returncode, 0, done.stderr)
        used = ALLOWED[:2]
        shown = "processor %d" % used[0] if len(used) == 1 else "processors %d%s%d" % (
            used[0], "-" if used[1] == used[0] + 1 else ",", used[1])
        self.assertRegex(done.stdout.decode(), r"\ntest 3: 1 thread \d+, 2 threads \d+, scaling \d\.\d\d, against "
                                               r"%s alone\n" % shown)

        done = run("--run", "--tests", "3", "--threads", "2")
        self.assertEqual(done.returncode, 0, done.stderr)
        line = done.stdout.decode().split("\n")[-2]
        match = re.fullmatch(r"the single-thread figures are one processor's(: the repetitions ended on processor "
                             r"(\d+), where the system ran them|, whichever the system chose| at a time: .*); "
                             r"--per-processor measures each processor alone", line)
        self.assertIsNotNone(match, line)
        if match[2]:
            self.assertIn(int(match[2]), ALLOWED)


class BurnInEach(unittest.TestCase):
    # Each second's line names the loaded processor and its cycle; they come
    # in turn, each for its seconds, and the end says how long each was loaded.
    def test_turns_and_summary(self):
        with tempfile.TemporaryDirectory() as root:  # no sensors: the lines without their figures
            done = subprocess.run([support.BURNSENSORS, root, "--burn-in", "--per-processor", "--seconds-each", "1",
                                   "--duration", "4"], env=environment(), capture_output=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr)
        seconds = [re.fullmatch(r"burn-in (\d+) s: processor (\d+) \(cycle (\d+)\), \d\.\d\d of %d processors busy, "
                                r"\d+\.\d million steps/s" % len(ALLOWED), line)
                   for line in done.stderr.decode().split("\n")[:-1]]
        self.assertTrue(seconds and all(seconds), done.stderr)
        # Each second is of the turn it lay in, as the clock counts them: the
        # second ending at k s, of the k-th turn.
        for match in seconds:
            turn = int(match[1]) - 1
            self.assertEqual((int(match[2]), int(match[3])), (ALLOWED[turn % len(ALLOWED)], turn // len(ALLOWED) + 1),
                             done.stderr)
        loaded = re.fullmatch(r"no wrong result in (\d+\.\d) s on processors? [-0-9,]+ one at a time, 1 s each "
                              r"\((.*)\), \d\.\d\d processors busy on average, \d+\.\d million steps/s per busy "
                              r"processor(; only \d+ % of the load it asked for was reached \(less than 90 %\): the "
                              r"figures are of a lighter load)?\n", done.stdout.decode())
        self.assertIsNotNone(loaded, done.stdout)
        each = re.findall(r"processor (\d+) (\d+\.\d) s", loaded[2])
        self.assertEqual([int(p) for p, _ in each], ALLOWED)
        # The seconds each processor's lines name are the seconds it was loaded.
        for p, loaded_seconds in each:
            self.assertEqual(sum(1 for match in seconds if match[2] == p), round(float(loaded_seconds)), done.stderr)
        self.assertAlmostEqual(sum(float(s) for _, s in each), float(loaded[1]), delta=0.1 * len(ALLOWED) + 0.05)

    # Each processor's own steps per second while it was loaded, in the JSON,
    # the metrics file and the picture; together they make the burn-in's.
    def test_each_processor_steps(self):
        with tempfile.TemporaryDirectory() as root:
            metrics, picture = os.path.join(root, "b.prom"), os.path.join(root, "b.svg")
            done = subprocess.run([support.BURNSENSORS, root, "--burn-in", "--per-processor", "--seconds-each", "1",
                                   "--duration", "4", "--json", "--prometheus", metrics], env=environment(),
                                  capture_output=True, timeout=120)
            self.assertEqual(done.returncode, 0, done.stderr)
            with open(metrics, encoding="utf-8") as f:
                exposed = f.read()
            pictured = subprocess.run([support.BURNSENSORS, root, "--burn-in", "--per-processor", "--seconds-each",
                                       "1", "--duration", "3", "--plot", picture], env=environment(),
                                      capture_output=True, timeout=120)
            self.assertEqual(pictured.returncode, 0, pictured.stderr)
            with open(picture, encoding="utf-8") as f:
                svg = f.read()
        result = json.loads(done.stdout)
        each = result["perProcessor"]["processors"]
        self.assertEqual([p["processor"] for p in each], ALLOWED)
        for p in each:
            self.assertGreater(p["stepsPerSecond"], 0, p)
            [metric] = re.findall(r'^brontel_burnin_processor_loaded_steps_per_second\{processor="%d"\} (\S+)$'
                                  % p["processor"], exposed, re.M)
            self.assertEqual(float(metric), p["stepsPerSecond"])
        made = sum(p["stepsPerSecond"] * p["loadedSeconds"] for p in each)
        self.assertAlmostEqual(made / result["durationSeconds"] / result["stepsPerSecond"], 1, delta=0.1)
        self.assertIn("# TYPE brontel_burnin_processor_loaded_steps_per_second gauge\n", exposed)
        # A line per turn in its processor's colour, and a legend naming each.
        self.assertIn(">Steps per second of the loaded processor, millions<", svg)
        for p in ALLOWED:
            self.assertIn(">processor %d<" % p, svg)
        self.assertGreaterEqual(svg.count("<polyline"), len(ALLOWED))

    # A wrong result ends with status 3 and names the processor and cycle.
    def test_wrong_result(self):
        count = len(ALLOWED)
        done = subprocess.run([support.BURNFAULT, "--burn-in", "--per-processor", "--seconds-each", "1", "--json"],
                              env=environment(), capture_output=True, timeout=120)
        self.assertEqual(done.returncode, 3, done.stderr)
        self.assertEqual(error_lines(done.stderr)[-1].decode(),
                         "brontel: the wrong result came from processor %d, in cycle 1 of loading one processor at "
                         "a time." % ALLOWED[-1])
        result = json.loads(done.stdout)
        self.assertEqual(result["stoppedBy"], "wrongResult")
        self.assertEqual({k: result["wrongResult"][k] for k in ("processor", "cycle", "thread", "threads")},
                         {"processor": ALLOWED[-1], "cycle": 1, "thread": count, "threads": count})
        self.assertEqual([p["processor"] for p in result["perProcessor"]["processors"]], ALLOWED)
        self.assertEqual(result["perProcessor"]["secondsEach"], 1)

    def test_seconds_each_refused(self):
        for value in ("0", "3601"):
            done = run("--burn-in", "--per-processor", "--seconds-each", value)
            self.assertEqual(done.returncode, 2)
            self.assertEqual(done.stdout, b"")
            self.assertIn(b"--seconds-each takes whole seconds from 1 to 3600, not '%s'." % value.encode(),
                          done.stderr)


if __name__ == "__main__":
    support.take_arguments("PROGRAM", "BURNFAULT", "BURNSENSORS", "VERSION", "PACKAGE_VERSION")
    unittest.main()
