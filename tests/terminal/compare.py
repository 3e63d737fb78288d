#!/usr/bin/env python3
"""The comparison of results, the exports, the pictures and the shell's
completion, with the real program.

compare.py BRONTEL BURNSENSORS SOURCE_DIR [TestClass ...]: BURNSENSORS is the
terminal mode that reads its sensors from a tree given first
(burnsensors.cpp), SOURCE_DIR the project's sources (for the completion
file). The pictures are rendered by Debian's chromium where it is installed
(scripts/install-deps.sh --tests)."""
import copy
import csv
import io
import json
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import terminalrun as support  # noqa: E402
from terminalrun import environment, run, write_sensors  # noqa: E402

SOURCE_DIR = None
COMPLETION = None


def result(tests, threads=1, processor="Intel(R) Xeon(R) Processor", version="1.0.0.0"):
    """A result file as --run --json writes it: tests maps a test's number to
    its repetitions' microseconds, or with threads to (single, [per thread])."""
    made = []
    for number, times in sorted(tests.items()):
        if threads == 1:
            made.append({"test": number, "score": int(1e10 / (sum(times) / len(times))), "repetitionsUs": times})
            continue
        single, per_thread = times
        rounds = [sum(t[i] for t in per_thread) / len(per_thread) for i in range(len(single))]
        made.append({"test": number, "score": int(threads * 1e10 / (sum(rounds) / len(rounds))),
                     "repetitionsUs": [x for t in per_thread for x in t], "threadRepetitionsUs": per_thread,
                     "scaling": 0.97, "singleThread": {"score": int(1e10 / (sum(single) / len(single))),
                                                       "repetitionsUs": single}})
    return {"format": 1, "program": {"name": "Brontel", "version": version},
            "system": {"processor": processor, "os": "Debian GNU/Linux 12 (bookworm)", "kernel": "linux 6.1.0",
                       "architecture": "x86_64", "logicalProcessors": 2, "hypervisor": True},
            "threads": threads, "tests": made, "repetitions": 5, "cancelled": False}


STEADY = [100_000, 101_000, 99_000, 100_500, 99_500]  # 100 ms, sd about 0.8 ms
BASE = {1: STEADY, 2: STEADY, 3: STEADY, 4: STEADY}
NEW = {1: [x * 1.1 for x in STEADY],        # 10 % slower, far beyond the noise
       2: [101_000, 99_000, 100_000, 100_200, 99_800],  # the same
       3: [x * 0.8 for x in STEADY],        # 20 % faster
       4: [100_000, 101_000]}               # two repetitions say nothing


class Folder(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name

    def write(self, name, content):
        path = os.path.join(self.folder, name)
        with open(path, "w" if isinstance(content, str) else "wb") as f:
            f.write(content)
        return path

    # The files' names, in the folder the comparisons run in.
    def results(self, *objects):
        return [os.path.basename(self.write("r%d.json" % i, json.dumps(o))) for i, o in enumerate(objects)]

    def compare(self, *args):
        return run("--compare", *args, cwd=self.folder)


class Compare(Folder):
    def test_verdicts(self):
        base, new = self.results(result(BASE), result(NEW))
        done = self.compare(base, new)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stderr, b"")
        text = done.stdout.decode()
        verdict = {int(m[0]): m[1] for m in re.findall(r"\ntest (\d), [^\n]*:\n[^\n]*\n[^\n]*r1.json +[^:]*: (.*)", text)}
        self.assertRegex(verdict[1], r"^1\.10× the time \(score ×0\.91\), 95 % CI 1\.0\d to 1\.1\d: slower "
                                     r"\(p < 0\.001\)$")
        # A change of 0.02 % whose interval lies within the 2 % that matter.
        self.assertEqual(verdict[2], "1.00× the time (score ×1.00), 95 % CI 0.99 to 1.01: within 2 %")
        self.assertRegex(verdict[3], r"^0\.80× the time \(score ×1\.25\), 95 % CI 0\.79 to 0\.81: faster "
                                     r"\(p < 0\.001\)$")
        self.assertEqual(verdict[4], "1.00× the time (score ×1.00): no verdict: fewer than 3 repetitions; "
                                     "run with --repetitions 3 or auto")
        # The summary: the four ratios' geometric mean, test 4 giving it no interval.
        self.assertTrue(text.endswith("\ngeometric mean of the 4 time ratios (tests 1, 2, 3, 4 on one thread; not a "
                                      "total):\n  r1.json  0.97× the time (score ×1.03): no verdict: fewer than 3 "
                                      "repetitions; run with --repetitions 3 or auto\n"), text[-300:])
        self.assertIn("  r0.json  100.0 ms, 95 % CI ± 1.0 % (5 repetitions)\n", text)
        self.assertNotIn("the files differ", text)

    # The gate fails where the data show a slowdown beyond the limit, and
    # will not pass what it could not judge: test 4's two repetitions (and
    # so the geometric mean) end a comparison that found nothing with
    # status 2, named.
    def test_fail_if_slower(self):
        base, new = self.results(result(BASE), result(NEW))
        unjudged = ("brontel: --fail-if-slower cannot judge test 4 of r1.json (fewer than 3 repetitions), the "
                    "geometric mean of r1.json (a test without an interval): passing needs a verdict on each; run "
                    "with --repetitions 3 or auto, on the same workloads revision.\n")
        for limit, status in (("5", 5), ("8", 5), ("10.5", 2), ("0", 5)):
            with self.subTest(limit=limit):
                done = self.compare(base, new, "--fail-if-slower", limit)
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertTrue(done.stderr.decode().startswith(unjudged), done.stderr)
        self.assertIn("slower than r0.json by more than 5 %: test 1 of r1.json (the lower end of the 95 % CI above "
                      "1.05, Holm-corrected over the ratios judged).",
                      self.compare(base, new, "--fail-if-slower", "5").stderr.decode())
        # The base against itself is never slower.
        self.assertEqual(self.compare(base, base, "--fail-if-slower", "0").returncode, 0)
        # Files of one repetition, a 50 % slowdown among them: not a silent pass.
        one, slow = self.results(result({1: [100_000]}), result({1: [150_000]}))
        done = self.compare(one, slow, "--fail-if-slower", "5")
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertIn(b"cannot judge test 1 of r1.json (fewer than 3 repetitions)", done.stderr)
        # A ratio of exactly 1.05 with no spread beyond the clock's is no more than 5 % slower.
        exact, five = self.results(result({1: [100_000] * 5, 2: [100_000] * 5}),
                                   result({1: [105_000] * 5, 2: [105_000] * 5}))
        self.assertEqual(self.compare(exact, five, "--fail-if-slower", "5").returncode, 0)
        self.assertEqual(self.compare(exact, five, "--fail-if-slower", "4.9").returncode, 5)

    def test_json(self):
        base, new = self.results(result(BASE), result(NEW, processor="AMD Ryzen 5 5600"))
        done = self.compare(base, new, "--json")
        self.assertEqual(done.returncode, 0, done.stderr)
        shown = json.loads(done.stdout)
        self.assertEqual([f["path"] for f in shown["files"]], [base, new])
        self.assertEqual(len(shown["differences"]), 1)
        self.assertTrue(shown["differences"][0].startswith("processor ("), shown["differences"])
        rows = {r["test"]: r for r in shown["rows"]}
        self.assertEqual(set(rows), {1, 2, 3, 4})
        self.assertIsNone(rows[1]["files"][0].get("verdict"))
        self.assertEqual([rows[t]["files"][1]["verdict"] for t in (1, 2, 3, 4)],
                         ["slower", "within", "faster", "tooFewRepetitions"])
        slower = rows[1]["files"][1]
        self.assertAlmostEqual(slower["ratio"], 1.1, places=4)
        self.assertAlmostEqual(slower["scoreRatio"], 1 / 1.1, places=4)
        self.assertLess(slower["ratioLow"], 1.1)
        self.assertGreater(slower["ratioLow"], 1)
        self.assertLess(slower["p"], 0.05)
        self.assertNotIn("p", rows[4]["files"][1])
        self.assertEqual(shown["geometricMean"], {"tests": [1, 2, 3, 4], "files": [None, {
            "ratios": 4, "leftOut": [], "ratio": 0.9698, "scoreRatio": 1.0312, "verdict": "tooFewRepetitions"}]})
        self.assertEqual(shown["minDifferencePercent"], 2)
        gated = json.loads(self.compare(base, new, "--json", "--fail-if-slower", "5").stdout)
        self.assertEqual(gated["gate"], {"correction": "holm",
                                         "slower": [{"file": new, "test": 1, "threaded": False}],
                                         "unjudged": [{"file": new, "test": 4, "threaded": False,
                                                       "why": "tooFewRepetitions"},
                                                      {"file": new, "test": "geometricMean",
                                                       "why": "tooFewRepetitions"}]})

    # Two revisions of the workloads' code: a test whose code changed between
    # them, and a total that holds one, get no verdict and cannot fail a run;
    # the others are judged as ever.
    def test_workloads_revisions(self):
        slower = [x * 1.1 for x in STEADY]
        revised = result({1: slower, 4: slower})
        revised["workloadsRevision"] = 2
        base, new, only_changed = self.results(result({1: STEADY, 4: STEADY}), revised,
                                               dict(result({1: slower}), workloadsRevision=2))
        done = self.compare(base, new, "--fail-if-slower", "5")
        self.assertEqual(done.returncode, 5, done.stderr)
        self.assertIn(b"cannot judge test 1 of r1.json (another workloads revision)", done.stderr)
        text = done.stdout.decode()
        self.assertIn("the files differ in workloads revision (r0.json: 1; r1.json: 2)\n", text)
        self.assertIn("r1.json  110.0 ms, 95 % CI ± 1.0 % (5 repetitions): 1.10× the time (score ×0.91): no verdict: "
                      "the files ran different code for it (another workloads revision)\n\ntest 4", text)
        self.assertRegex(text, r"test 4, [^\n]*:\n[^\n]*\n[^\n]*r1.json [^\n]*: slower \(p < 0\.001\)")
        # The summary leaves test 1 out and says so.
        self.assertRegex(text, r"\ngeometric mean of the 2 time ratios \(tests 1, 4 on one thread; not a total\):\n"
                               r"  r1.json  1\.10× the time \(score ×0\.91\), 95 % CI 1\.0\d to 1\.1\d: slower "
                               r"\(p < 0\.001\); test 1 left out: the files ran different code for it\n$")
        # Test 1's changed code and test 4's absence leave the gate nothing it may pass on.
        self.assertEqual(self.compare(base, only_changed, "--fail-if-slower", "5").returncode, 2)
        # A revision newer than this program knows is code it cannot tell
        # apart: no test gets a verdict, a line says why, and the gate cannot pass it.
        newer = os.path.basename(self.write("newer.json", json.dumps(dict(result({1: slower, 4: slower}),
                                                                          workloadsRevision=4))))
        done = self.compare(base, newer, "--fail-if-slower", "5", "--json")
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertTrue(done.stderr.decode().startswith(
            "brontel: warning: '%s' ran revision 4 of the workloads, newer than this Brontel knows (3): no test of it "
            "gets a verdict; compare it with a newer Brontel.\nbrontel: --fail-if-slower cannot judge test 1 of %s "
            "(another workloads revision)" % (newer, newer)), done.stderr)
        self.assertEqual([r["files"][1]["verdict"] for r in json.loads(done.stdout)["rows"]], ["codeChanged"] * 2)
        shown = json.loads(self.compare(base, new, "--json").stdout)
        rows = {r["test"]: r for r in shown["rows"]}
        self.assertEqual([rows[t]["files"][1]["verdict"] for t in (1, 4)], ["codeChanged", "slower"])
        self.assertNotIn("p", rows[1]["files"][1])
        summary = shown["geometricMean"]["files"][1]
        self.assertEqual((summary["ratios"], summary["leftOut"], summary["verdict"]), (1, [1], "slower"))
        # Every test's code changed: no summary figure, and nothing the gate may pass on.
        both_changed = dict(result({1: slower, 2: slower}), workloadsRevision=2)
        base, new = self.results(result({1: STEADY, 2: STEADY}), both_changed)
        done = self.compare(base, new, "--fail-if-slower", "5")
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertTrue(done.stdout.decode().endswith("  r1.json  no geometric mean: the files ran different code "
                                                      "for every test\n"), done.stdout)

    # The summary is the tests' ratios' geometric mean, not a ratio of summed
    # times, which a long test would rule: one test twice as slow and one
    # ten times as long unchanged make sqrt(2), where the sums make 1.09.
    # Four tests each 6 % slower, each within its own noise, are together
    # slower beyond 5 %, and --fail-if-slower 5 fails on the summary alone.
    def test_geometric_mean(self):
        long = [x * 10 for x in STEADY]
        base, new = self.results(result({1: STEADY, 2: long}), result({1: [x * 2 for x in STEADY], 2: long}))
        shown = json.loads(self.compare(base, new, "--json").stdout)["geometricMean"]["files"][1]
        self.assertAlmostEqual(shown["ratio"], 2 ** 0.5, places=4)
        self.assertLess(shown["ratioLow"], 2 ** 0.5)
        self.assertGreater(shown["ratioLow"], 1)
        self.assertEqual(shown["verdict"], "slower")

        noisy = [100_000, 110_000, 90_000, 105_000, 95_000]  # 100 ms, sd 7.9 %
        slower = [[x * 1.06 for x in noisy[i:] + noisy[:i]] for i in range(4)]
        base, new = self.results(result({t: noisy for t in (1, 2, 3, 4)}),
                                 result({t: slower[t - 1] for t in (1, 2, 3, 4)}))
        shown = json.loads(self.compare(base, new, "--json").stdout)
        self.assertEqual([r["files"][1]["verdict"] for r in shown["rows"]], ["noClearDifference"] * 4)
        self.assertEqual(shown["geometricMean"]["files"][1]["verdict"], "slower")
        # Slower, but not beyond what five ratios gated at once may call so.
        done = self.compare(base, new, "--fail-if-slower", "0", "--export-csv", "c.csv")
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(os.path.join(self.folder, "c.csv"), encoding="utf-8") as f:
            summary = [row for row in csv.DictReader(f) if row["test"] == "geomean"]
        self.assertEqual([(row["file"], row["ratio"], row["verdict"]) for row in summary],
                         [(new, "1.0600", "slower")])
        # With 3 % noise, four tests 10 % slower: each one's interval reaches
        # below 1.05 at the level Holm's correction asks of it, and their
        # geometric mean's, four times as precise, does not.
        steady = [100_000, 103_000, 97_000, 101_500, 98_500]
        slower = [[x * 1.10 for x in steady[i:] + steady[:i]] for i in range(4)]
        base, new = self.results(result({t: steady for t in (1, 2, 3, 4)}),
                                 result({t: slower[t - 1] for t in (1, 2, 3, 4)}))
        for limit, status in (("5", 5), ("7", 5), ("8", 0)):
            with self.subTest(limit=limit):
                done = self.compare(base, new, "--fail-if-slower", limit)
                self.assertEqual(done.returncode, status, done.stderr)
        self.assertIn(b"by more than 5 %: the geometric mean of r1.json (",
                      self.compare(base, new, "--fail-if-slower", "5").stderr)

    # Files of other machines and thread counts are compared, and the
    # differences said first; a test only one file has stands alone.
    def test_threads_and_differences(self):
        four = [[x * 1.05 for x in STEADY]] * 4
        base, new = self.results(result({1: (STEADY, four), 2: (STEADY, four)}, threads=4),
                                 result({1: (STEADY, [[x * 1.3 for x in STEADY]] * 2)}, threads=2,
                                        version="1.1.0.0"))
        done = self.compare(base, new)
        self.assertEqual(done.returncode, 0, done.stderr)
        lines = done.stdout.decode().split("\n")
        self.assertTrue(lines[1].startswith("the files differ in version (r0.json: 1.0.0.0; r1.json: 1.1.0.0), "
                                            "threads (r0.json: 4; r1.json: 2), tests (r0.json: 1,2; r1.json: 1)"),
                        lines[1])
        text = "\n".join(lines)
        self.assertIn("test 1 on threads, simple calculations:\n", text)
        self.assertRegex(text, r"test 1 on threads, [^\n]*\n  r0.json  105.0 ms[^\n]*\n  r1.json  130.0 ms"
                               r"[^\n]*: 1\.24× the time \(score ×0\.81\), 95 % CI [^:]*: slower")
        self.assertIn("test 2, complex calculations:\n  r0.json  100.0 ms, 95 % CI ± 1.0 % (5 repetitions)\n"
                      "  r1.json  not in this file\n", text)

    # A file whose run was contended is warned of on standard error; one
    # that says it was not, or does not say, is not; the comparison is as
    # ever.
    def test_contended_files_warned_of(self):
        base, busy, quiet = self.results(result(BASE), dict(result(NEW), contended=True),
                                         dict(result(NEW), contended=False))
        done = self.compare(base, busy, quiet)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stderr, ("brontel: warning: '%s' was measured while other programs or the host took "
                                       "processor time from its tests: its times may tell of that load, not of the "
                                       "machine.\n" % busy).encode())
        against_busy, against_quiet = self.compare(base, busy), self.compare(base, quiet)
        self.assertEqual(against_busy.stdout.replace(busy.encode(), quiet.encode()), against_quiet.stdout)
        self.assertEqual(against_quiet.stderr, b"")

    # Two real runs of the same test: the program reads back what it wrote.
    def test_real_runs(self):
        paths = []
        for name in ("a", "b"):
            csv_path = os.path.join(self.folder, name + ".csv")
            done = run("--run", "--tests", "3", "--repetitions", "3", "--json", "--export-csv", csv_path)
            self.assertEqual(done.returncode, 0, done.stderr)
            paths.append(self.write(name + ".json", done.stdout))
            [test] = json.loads(done.stdout)["tests"]
            with open(csv_path, encoding="utf-8") as f:
                [row] = list(csv.DictReader(f))
            self.assertEqual((row["test"], row["title"], row["repetitions"], row["score"]),
                             ("3", "filling tables", "3", str(test["score"])))
            self.assertAlmostEqual(float(row["mean ms"]), test["meanMs"], places=3)
        done = self.compare(*paths, "--export-markdown", "c.md")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertRegex(done.stdout.decode(), r"b\.json +[\d.]+ ms, 95 % CI ± [\d.]+ % \(3 repetitions\): [\d.]+× "
                                               r"the time \(score ×[\d.]+\), 95 % CI [\d.]+ to [\d.]+: "
                                               r"(faster|slower|within 2 %|no clear difference)")
        with open(os.path.join(self.folder, "c.md"), encoding="utf-8") as f:
            table = f.read().split("\n")
        self.assertTrue(table[0].startswith("| test | title | threads | file |"), table)
        self.assertEqual(len(table), 2 + 2 + 1)  # header, rule, a row per file, the last line's end


class BadFiles(Folder):
    def test_refused_with_the_file_named(self):
        good = result(BASE)
        missing = copy.deepcopy(good)
        del missing["tests"][1]["repetitionsUs"]
        def changed(change):
            made = copy.deepcopy(good)
            change(made)
            return json.dumps(made)
        negative = copy.deepcopy(good)
        negative["tests"][0]["repetitionsUs"][2] = -5
        newer = dict(good, format=2)
        # A time beyond any run; numbers of a size no run writes.
        huge_times = changed(lambda r: r["tests"][1].update(repetitionsUs=[1e308] * 3))
        over_a_day = changed(lambda r: r["tests"][1].update(repetitionsUs=[86_400e6 + 1] * 3))
        too_many = changed(lambda r: r["tests"][0].update(repetitionsUs=[100_000] * 1001))
        threads = changed(lambda r: r.update(threads=100_000))
        # 6,000,000 repetitions in 12 MB: refused as they are read.
        untested = {k: v for k, v in good.items() if k != "tests"}
        crafted = self.write("crafted.json", json.dumps(untested)[:-1] + ', "tests": [{"test": 1, "score": 1, '
                             '"repetitionsUs": [' + "1," * 5_999_999 + '1]}]}')
        tiny_times = changed(lambda r: r["tests"][0].update(repetitionsUs=[1e-300, 100_000, 99_000]))
        twice = json.dumps(good)[:-1] + ', "tests": [{"test": 2, "score": 1, "repetitionsUs": [100000]}]}'
        # One number of 8 MiB: refused before the parser copies it, and not quoted.
        long_number = self.write("number.json", '{"program": {"name": "Brontel"}, "threads": ' + "9" * (8 << 20) + "}")
        fifo = os.path.join(self.folder, "fifo.json")
        os.mkfifo(fifo)
        huge = os.path.join(self.folder, "huge.json")
        with open(huge, "wb") as f:
            f.truncate(64 * 1024 * 1024 + 1)  # sparse: no disk used
        cases = [
            (self.write("text.json", "brontel 1.0 results\n"), "not JSON"),
            (self.write("other.json", json.dumps({"program": {"name": "another-tool"}, "results": []})),
             "not a result of brontel --run --json"),
            (self.write("list.json", "[1, 2]"), "not a result of brontel --run --json"),
            (self.write("newer.json", json.dumps(newer)), "written in format 2 by a newer Brontel (1.0.0.0); "
                                                          "this one reads format 1"),
            (self.write("missing.json", json.dumps(missing)), '"tests[1].repetitionsUs" is missing'),
            (self.write("negative.json", json.dumps(negative)),
             '"tests[0].repetitionsUs" holds a time that is not above 0'),
            (self.write("inf.json", huge_times), '"tests[1].repetitionsUs" holds a time of more than a day'),
            (self.write("day.json", over_a_day), '"tests[1].repetitionsUs" holds a time of more than a day'),
            (self.write("many.json", too_many), '"tests[0].repetitionsUs" holds more than 1000 repetitions'),
            (self.write("tiny.json", tiny_times), '"tests[0].repetitionsUs" holds a time below 1 microsecond'),
            (self.write("twice.json", twice), '"tests" appears twice, which no run writes'),
            (long_number, "holds a number of more than 100 characters at byte 44"),
            (self.write("threads.json", threads), '"threads" is not a thread count from 1 to 1024'),
            (crafted, '"tests[0].repetitionsUs" holds more than 1000 repetitions'),
            (self.write("deep.json", "[" * 100_000 + "]" * 100_000), "not a result of brontel --run --json"),
            (self.write("deep-object.json", '{"a":' * 100_000 + "1" + "}" * 100_000),
             "nested deeper than a result file is"),
            (self.write("revision.json", json.dumps(dict(good, workloadsRevision=0))),
             '"workloadsRevision" is not a revision number'),
            (self.write("contended.json", json.dumps(dict(good, contended="yes"))), '"contended" is missing or not'),
            (huge, "67108865 bytes, more than a result file has (at most 64 MiB)"),
            (fifo, "Not a regular file"),
            ("/dev/zero", "Not a regular file"),
            (os.path.join(self.folder, "absent.json"), "No such file or directory"),
        ]
        if os.geteuid() == 0:
            # Another user's link in a folder everyone may write is refused
            # before its target is looked at: its size is not told.
            shared = os.path.join(self.folder, "shared")
            os.mkdir(shared)
            os.chmod(shared, 0o1777)
            planted = os.path.join(shared, "big.json")
            os.symlink(huge, planted)
            os.lchown(planted, 65534, 65534)
            cases.append((planted, "the link belongs to another user in a shared folder"))
        base = self.write("base.json", json.dumps(good))
        for path, reason in cases:
            with self.subTest(path=os.path.basename(path)):
                done = self.compare(base, path, "--export-csv", "c.csv", "--plot", "p.svg")
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertEqual(done.stdout, b"")
                [line] = done.stderr.decode().splitlines()
                self.assertTrue(line.startswith("brontel: --compare: "), line)
                self.assertIn(path, line)
                self.assertIn(reason, line)
                self.assertLess(len(line.replace(path, "").encode()), 250, line)
                if "link" in reason:
                    self.assertNotIn("67108865", line)
                self.assertFalse(os.path.exists(os.path.join(self.folder, "c.csv")))
                self.assertFalse(os.path.exists(os.path.join(self.folder, "p.svg")))

    # However little memory the program may have, a large file never crashes
    # it: it is refused or read, or the program says it ran out of memory,
    # naming the file.
    def test_memory_limits(self):
        crafted = self.write("crafted.json", json.dumps(result(BASE))[:-1] + ', "padding": [' +
                             "1," * 5_999_999 + '1]}')
        base = self.write("base.json", json.dumps(result(BASE)))
        for limit_kb in (50_000, 80_000, 90_000, 100_000, 250_000, 300_000, 500_000):
            with self.subTest(limit_kb=limit_kb):
                done = subprocess.run(["bash", "-c", 'ulimit -v %d; exec "$@"' % limit_kb, "bash", support.PROGRAM,
                                       "--compare", base, crafted], env=environment(), capture_output=True,
                                      timeout=120)
                if done.returncode == 127:  # too little for the toolkit's libraries to load: none of our code ran
                    self.assertIn(b"error while loading shared libraries", done.stderr)
                    continue
                self.assertIn(done.returncode, (0, 1, 2), done.stderr)
                if done.returncode != 0:
                    self.assertIn(b"crafted.json", done.stderr)

    # Reading holds little more than the file: peak memory grows by at most
    # twice the file's size over a small file's, whether it is many small
    # numbers, one text or one number of nearly all of it.
    @unittest.skipUnless(os.path.exists("/usr/bin/time"), "GNU time is not installed")
    def test_memory_follows_the_file_size(self):
        small = self.write("small.json", json.dumps(result(BASE)))
        cases = [
            ("many.json", json.dumps(result(BASE))[:-1] + ', "padding": [' + "1," * 9_999_999 + '1]}', 0),
            ("text.json", json.dumps(result(BASE))[:-1] + ', "padding": "' + "x" * (60 << 20) + '"}', 2),
            ("number.json", '{"threads": ' + "1" * (60 << 20) + "}", 2),
        ]

        def peak_kb(path, status):
            # GNU time reads the program's own peak (a child of Python's would
            # start from Python's).
            done = subprocess.run(["/usr/bin/time", "-f", "%M", support.PROGRAM, "--compare", small, path],
                                  env=environment(), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=120)
            self.assertEqual(done.returncode, status, done.stderr[-500:])
            return int(done.stderr.split()[-1])
        alone = peak_kb(small, 0)
        for name, content, status in cases:
            with self.subTest(file=name):
                large = self.write(name, content)
                grown = (peak_kb(large, status) - alone) * 1024
                self.assertLess(grown, 2 * os.path.getsize(large))

    def test_one_file(self):
        done = self.compare(self.write("base.json", json.dumps(result(BASE))))
        self.assertEqual(done.returncode, 2)
        self.assertIn(b"--compare needs two result files or more", done.stderr)


class CompareSignals(Folder):
    """--compare ends on Ctrl+C, SIGTERM or SIGHUP as a run does."""

    # Its output stalls on a pipe nobody reads (its files written before
    # it): the signal ends it with its status and the line of what was
    # written, once the write under way is over.
    def test_signal_while_output_stalls(self):
        names = self.results(*[result(BASE)] * 2000)  # text far beyond a pipe's buffer
        for sent, status in ((signal.SIGINT, 130), (signal.SIGTERM, 143), (signal.SIGHUP, 129)):
            with self.subTest(signal=sent.name):
                csv_path = os.path.join(self.folder, "c.csv")
                if os.path.exists(csv_path):
                    os.remove(csv_path)
                process = subprocess.Popen([support.PROGRAM, "--compare", *names, "--export-csv", "c.csv"],
                                           cwd=self.folder, env=environment(), stdout=subprocess.PIPE,
                                           stderr=subprocess.PIPE)
                try:
                    for _ in range(600):
                        if os.path.exists(csv_path):
                            break
                        time.sleep(0.1)
                    time.sleep(0.5)
                    process.send_signal(sent)
                    output, errors = process.communicate(timeout=60)
                finally:
                    process.kill()
                    process.wait()
                self.assertEqual(process.returncode, status, errors)
                self.assertTrue(errors.endswith(b'brontel: interrupted: "c.csv" was written\n'), errors[-300:])


    # A long parse stops at the signal: the file's end, which is no JSON,
    # is never reached.
    def test_signal_while_parsing(self):
        base = self.write("base.json", json.dumps(result(BASE)))
        large = self.write("large.json", json.dumps(result(BASE))[:-1] + ', "padding": [' +
                           "1," * 30_000_000 + '1] no JSON')
        for sent, status in ((signal.SIGINT, 130), (signal.SIGTERM, 143), (signal.SIGHUP, 129)):
            with self.subTest(signal=sent.name):
                process = subprocess.Popen([support.PROGRAM, "--compare", base, large], env=environment(),
                                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                try:
                    # Once the file is in memory, its parse has begun.
                    while process.poll() is None and resident_bytes(process.pid) < os.path.getsize(large):
                        time.sleep(0.01)
                    process.send_signal(sent)
                    output, errors = process.communicate(timeout=60)
                finally:
                    process.kill()
                    process.wait()
                self.assertEqual(process.returncode, status, errors)
                self.assertEqual(errors, b"brontel: interrupted: nothing was written\n")
                self.assertEqual(output, b"")


def resident_bytes(pid):
    try:
        with open("/proc/%d/statm" % pid) as f:
            return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")
    except (FileNotFoundError, ProcessLookupError):
        return 0


class Outputs(Folder):
    def test_report_to_stdout_is_refused(self):
        done = run("--run", "--report", "-", cwd=self.folder)
        self.assertEqual(done.returncode, 2)
        self.assertIn(b"the report file is Windows-1251 with CR LF", done.stderr)
        self.assertEqual(os.listdir(self.folder), [])

    # "-" is standard output, which then carries that file alone.
    def test_export_to_stdout(self):
        base, new = self.results(result(BASE), result(NEW))
        for option, start in (("--export-csv", "test,title,threads,file,"), ("--export-markdown", "| test |"),
                              ("--plot", "<?xml")):
            with self.subTest(option=option):
                done = self.compare(base, new, option, "-")
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertTrue(done.stdout.decode().startswith(start), done.stdout[:80])
                self.assertNotIn(b"mean times against", done.stdout)

    # No output may be an input or another output, by whatever path: each is
    # refused before anything runs, and every file stays as it was.
    def test_collisions(self):
        base, new = self.results(result(BASE), result(NEW))
        os.link(os.path.join(self.folder, base), os.path.join(self.folder, "hard.json"))
        os.symlink(new, os.path.join(self.folder, "soft.json"))
        os.symlink("new.out", os.path.join(self.folder, "l1"))  # both lead nowhere yet
        os.symlink("run.prom", os.path.join(self.folder, "rl"))
        database = os.path.join(self.folder, "database.btl")
        self.assertEqual(run("--init-database", database).returncode, 0)
        cases = [
            (("--compare", base, new, "--plot", "./" + base), "--plot: './r0.json' is the file --compare reads"),
            (("--compare", base, new, "--export-csv", "hard.json"), "--export-csv: 'hard.json' is the file --compare"),
            (("--compare", base, new, "--export-markdown", "soft.json"), "--export-markdown: 'soft.json' is the "
                                                                         "file --compare reads"),
            (("--compare", base, new, "--export-csv", "t", "--export-markdown", "sub/../t"),
             "--export-markdown: 'sub/../t' is the file --export-csv writes"),
            (("--run", "--tests", "3", "--report", "r.txt", "--plot", "r.txt"), "--plot: 'r.txt' is the file --report "
                                                                                "writes"),
            (("--run", "--save-result", "x", "--database", database, "--prometheus", "database.btl"),
             "--prometheus: 'database.btl' is the file --database reads"),
            (("--burn-in", "--duration", "1", "--plot", "m", "--prometheus", "./m"), "--prometheus: './m' is the file "
                                                                                     "--plot writes"),
            (("--compare", base, new, "--export-csv", "l1", "--export-markdown", "new.out"),
             "--export-markdown: 'new.out' is the file --export-csv writes ('l1')"),
            (("--run", "--tests", "3", "--report", "rl", "--prometheus", "run.prom"),
             "--prometheus: 'run.prom' is the file --report writes ('rl')"),
        ]
        os.mkdir(os.path.join(self.folder, "sub"))
        def contents(name):
            with open(os.path.join(self.folder, name), "rb") as f:
                return f.read()
        before = {name: contents(name) for name in (base, new)}
        for args, message in cases:
            with self.subTest(args=args):
                done = run(*args, cwd=self.folder)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertIn(message, done.stderr.decode())
                self.assertEqual(done.stdout, b"")
                for name, content in before.items():
                    self.assertEqual(contents(name), content)
                for made in ("t", "m", "r.txt", "new.out", "run.prom"):
                    self.assertFalse(os.path.exists(os.path.join(self.folder, made)))

    # A folder mounted a second time is the same folder: its files are found
    # by device and inode, not by the path's letters. Mounting needs root, or
    # a namespace of one's own.
    def test_bind_mounted_folder(self):
        unshare = shutil.which("unshare")
        flags = "-m" if os.geteuid() == 0 else "-rm"
        if not unshare or subprocess.run([unshare, flags, "true"], capture_output=True).returncode != 0:
            self.skipTest("no mount namespace may be made here")
        base, new = self.results(result(BASE), result(NEW))
        os.mkdir(os.path.join(self.folder, "bdir"))
        script = 'mount --bind . bdir && exec "$@"'
        done = subprocess.run([unshare, flags, "sh", "-c", script, "sh", support.PROGRAM, "--compare", base, new,
                               "--export-csv", "out1.csv", "--export-markdown", "bdir/out1.csv"],
                              cwd=self.folder, env=environment(), capture_output=True, timeout=60)
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertIn(b"--export-markdown: 'bdir/out1.csv' is the file --export-csv writes ('out1.csv')", done.stderr)
        self.assertEqual(sorted(os.listdir(self.folder)), ["bdir", base, new])

    # Standard output sent to an input would be written into it: refused
    # before anything is read, and the file stays as it was.
    def test_standard_output_into_an_input(self):
        base, new = self.results(result(BASE), result(NEW))
        path = os.path.join(self.folder, new)
        with open(path, "rb") as f:
            before = f.read()
        for extra in (("--export-csv", "-"), ()):
            with self.subTest(extra=extra), open(path, "ab") as appended:
                done = subprocess.run([support.PROGRAM, "--compare", base, new, *extra], cwd=self.folder,
                                      env=environment(), stdout=appended, stderr=subprocess.PIPE, timeout=60)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertIn(("brontel: standard output is the file --compare reads ('%s')" % new).encode(),
                              done.stderr)
            with open(path, "rb") as f:
                self.assertEqual(f.read(), before)

    # An output's name made a link to the database once the run has begun
    # (which preflight cannot see): the write finds the database on the
    # descriptor it opens, refuses it with status 2 and adds no record.
    def test_output_made_a_link_to_an_input_meanwhile(self):
        database = os.path.join(self.folder, "database.btl")
        self.assertEqual(run("--init-database", database).returncode, 0)
        with open(database, "rb") as f:
            before = f.read()
        process = subprocess.Popen([support.PROGRAM, "--run", "--save-result", "x", "--database", database,
                                    "--report", "r.txt", "--force"], cwd=self.folder, env=environment(),
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            first = process.stderr.readline()  # the first repetition is under way
            os.symlink(database, os.path.join(self.folder, "r.txt"))
            _, errors = process.communicate(timeout=300)
        finally:
            process.kill()
            process.wait()
        self.assertTrue(first.startswith(b"test "), first)
        self.assertEqual(process.returncode, 2, errors)
        self.assertIn(("brontel: 'r.txt' has become '%s', a file this program reads: it was left as it was, and "
                       "nothing was written." % database).encode(), errors)
        self.assertNotIn(b"added", errors)
        with open(database, "rb") as f:
            self.assertEqual(f.read(), before)

    # A file's name may hold what steers a terminal, reorders the line it is
    # shown on, splits a CSV row or makes a Markdown link: every output shows
    # it as text.
    def test_hostile_file_name(self):
        name = "[x](javascript:alert(1))\u202Egnp\t.json"
        base = self.results(result(BASE))[0]
        self.write(name, json.dumps(result(NEW)))
        done = self.compare(base, name, "--export-csv", "c.csv", "--export-markdown", "t.md")
        self.assertEqual(done.returncode, 0, done.stderr)
        shown = "[x](javascript:alert(1))\\u202Egnp\\x09.json"
        self.assertIn(shown, done.stdout.decode())
        with open(os.path.join(self.folder, "c.csv"), encoding="utf-8", newline="") as f:
            text = f.read()
        rows = list(csv.DictReader(io.StringIO(text)))
        self.assertEqual(len(text.splitlines()), len(rows) + 1)  # a row is a line
        self.assertEqual(len([row for row in rows if row["file"] == shown]), 4 + 1)  # each test, and the geomean
        with open(os.path.join(self.folder, "t.md"), encoding="utf-8") as f:
            table = f.read()
        self.assertIn("| \\[x\\](javascript:alert(1))\\u202Egnp\\x09.json |", table)
        for output in (done.stdout.decode(), table, text):
            self.assertNotIn("\u202E", output)
            self.assertNotIn("\t", output)

    # A refused picture or table costs no run.
    def test_refused_before_the_run(self):
        for option in ("--plot", "--export-csv", "--export-markdown"):
            with self.subTest(option=option):
                done = run("--run", "--tests", "3", option, "/nonexistent-brontel-folder/x")
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stderr.decode().split("\n")[0],
                                 "brontel: %s: the folder '/nonexistent-brontel-folder' does not exist." % option)
                self.assertNotIn(b"test 3", done.stderr)


def chromium():
    return shutil.which("chromium")


def png_pixels(path):
    """The width, height and (r, g, b) pixels of an 8-bit, non-interlaced PNG,
    as Chromium's screenshots are."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    chunks, at = {}, 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        chunks.setdefault(kind, []).append(data[at + 8:at + 8 + length])
        at += 12 + length
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"][0])
    assert depth == 8 and colour in (2, 6) and interlace == 0, (depth, colour, interlace)
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks[b"IDAT"]))
    stride = width * step
    previous, pixels = bytearray(stride), []
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up, corner = previous[i], previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        pixels.extend(tuple(line[i:i + 3]) for i in range(0, stride, step))
        previous = line
    return width, height, pixels


def svg_size(path):
    with open(path, encoding="utf-8") as f:
        head = f.read(400)
    width, height = re.search(r'<svg [^>]*width="([\d.]+)" height="([\d.]+)"', head).groups()
    return round(float(width)), round(float(height))


@unittest.skipUnless(chromium(), "chromium is not installed (scripts/install-deps.sh --tests installs it)")
class Pictures(Folder):
    """Each kind of picture, rendered by a real browser."""

    def render(self, svg):
        width, height = svg_size(svg)
        png = svg + ".png"
        with tempfile.TemporaryDirectory() as profile:
            subprocess.run([chromium(), "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                            "--user-data-dir=" + profile, "--screenshot=" + png,
                            "--window-size=%d,%d" % (width, height), "file://" + svg],
                           env=environment(), capture_output=True, timeout=120)
        self.assertTrue(os.path.exists(png), "chromium made no screenshot of " + svg)
        shown_width, shown_height, pixels = png_pixels(png)
        self.assertEqual((shown_width, shown_height), (width, height))
        # Drawn: not one colour, and ink (text, bars, lines) on a part of it.
        inked = sum(1 for p in pixels if sum(p) < 600)
        self.assertGreater(len(set(pixels)), 20)
        self.assertGreater(inked / len(pixels), 0.01)
        self.assertLess(inked / len(pixels), 0.5)

    def test_run(self):
        svg = os.path.join(self.folder, "run.svg")
        done = run("--run", "--tests", "1,3", "--repetitions", "2", "--threads", "2", "--plot", svg)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.render(svg)

    def test_comparison(self):
        base, new = self.results(result(BASE), result(NEW))
        done = self.compare(base, new, base, "--plot", "c.svg")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.render(os.path.join(self.folder, "c.svg"))

    def test_burn_in(self):
        write_sensors(self.folder, 65000, [3000000, 3200000])
        svg = os.path.join(self.folder, "b.svg")
        done = subprocess.run([support.BURNSENSORS, self.folder, "--burn-in", "--duration", "3", "--plot", svg],
                              env=environment(), capture_output=True, timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn(b"no wrong result in ", done.stdout)
        with open(svg, encoding="utf-8") as f:
            self.assertIn("Hottest processor temperature, °C", f.read())
        self.render(svg)


class Completion(unittest.TestCase):
    # What the program writes, so that --compare's completion is checked
    # against the files themselves: a run's, a burn-in's and a comparison's.
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="brontel-completion-")
        done = run("--run", "--tests", "1", "--json")
        assert done.returncode == 0, done.stderr
        cls.run_json = done.stdout
        done = run("--burn-in", "--duration", "1", "--json")
        assert done.returncode == 0, done.stderr
        cls.burn_in_json = done.stdout
        path = os.path.join(cls.scratch, "run.json")
        with open(path, "wb") as f:
            f.write(cls.run_json)
        done = run("--compare", path, path, "--json")
        assert done.returncode == 0, done.stderr
        cls.comparison_json = done.stdout

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def complete(self, *words, processors=None):
        script = 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _brontel; ' \
                 'printf "%s\\n" "${COMPREPLY[@]}"'
        narrowed = None if processors is None else (lambda: os.sched_setaffinity(0, processors))
        done = subprocess.run(["bash", "-c", script, "bash", COMPLETION, *words], capture_output=True, timeout=30,
                              preexec_fn=narrowed)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stderr, b"")
        return [w for w in done.stdout.decode().split("\n") if w]

    def write(self, folder, name, content=b""):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(content)

    def test_options(self):
        self.assertEqual(self.complete("brontel", "--thr"), ["--threads"])
        self.assertEqual(self.complete("brontel", "--run", "--repetitions", "a"), ["auto"])
        self.assertEqual(sorted(self.complete("brontel", "--export-")), ["--export-csv", "--export-markdown"])

    # A file name with a space is one name, and --compare offers result
    # files and folders only.
    def test_file_names(self):
        with tempfile.TemporaryDirectory() as folder:
            self.write(folder, "my run.json", self.run_json)
            self.write(folder, "notes.txt")
            os.mkdir(os.path.join(folder, "runs"))
            mine = os.path.join(folder, "my")
            self.assertEqual(self.complete("brontel", "--report", mine), [mine + " run.json"])
            self.assertEqual(sorted(self.complete("brontel", "--compare", folder + "/")),
                             [folder + "/my run.json", folder + "/runs"])

    # A name with a line break is never offered as two names that do not
    # exist; the names beside it still are.
    def test_name_with_a_line_break(self):
        with tempfile.TemporaryDirectory() as folder:
            for name in ("ab\ncd.json", "abc.json"):
                self.write(folder, name, self.run_json)
            start = os.path.join(folder, "ab")
            for words in (("--report", start), ("--compare", start)):
                with self.subTest(option=words[0]):
                    offered = self.complete("brontel", *words)
                    self.assertEqual(offered, [start + "c.json"])

    # Only what --compare reads: a run's result, by its content whatever
    # its name; folders whole, spaces and all; nothing that would block.
    def test_compare_offers_run_results_only(self):
        with tempfile.TemporaryDirectory() as folder:
            for name, content in (("run.json", self.run_json), ("burn-in.json", self.burn_in_json),
                                  ("comparison.json", self.comparison_json), ("empty.json", b""),
                                  ("run.txt", self.run_json)):
                self.write(folder, name, content)
            os.mkdir(os.path.join(folder, "old runs"))
            os.mkfifo(os.path.join(folder, "pipe.json"))
            os.symlink("run.json", os.path.join(folder, "latest.json"))
            offered = self.complete("brontel", "--compare", os.path.join(folder, "run.json"), folder + "/")
            self.assertEqual(sorted(offered), [folder + "/latest.json", folder + "/old runs", folder + "/run.json"])

    # Comma lists of tests and of processors, each item once; the counts and
    # lists follow the affinity mask the shell runs under, as taskset sets it.
    def test_tests_threads_and_processors(self):
        allowed = sorted(os.sched_getaffinity(0))
        first = allowed[0]
        cases = [
            ((), ("--tests", ""), ["1", "2", "3", "4", "5"]),
            ((), ("--tests", "2"), ["2"]),
            ((), ("--tests", "1,3,"), ["1,3,2", "1,3,4", "1,3,5"]),
            ((), ("--tests", "1,2,3,4,5,"), []),
            ((), ("--threads", ""), ["all", str(len(allowed))]),
            ((first,), ("--threads", ""), ["all", "1"]),
            ((first,), ("--cpu", ""), [str(first)]),
            ((first,), ("--cpu", "%d," % first), []),
        ]
        if len(allowed) >= 2:
            pair = allowed[:2]
            listed = "%d-%d" % tuple(pair) if pair[1] == pair[0] + 1 else "%d,%d" % tuple(pair)
            cases += [(pair, ("--cpu", ""), sorted([listed, str(pair[0]), str(pair[1])])),
                      (pair, ("--cpu", "%d," % pair[1]), ["%d,%d" % (pair[1], pair[0])]),
                      (pair, ("--threads", ""), ["all", "2"])]
        for processors, words, expected in cases:
            with self.subTest(processors=processors, words=words):
                offered = self.complete("brontel", "--run", *words, processors=set(processors) or None)
                self.assertEqual(sorted(offered), sorted(expected))

    # Every option --help lists, the ones added later too.
    def test_every_option_of_help(self):
        helped = set(re.findall(r"^  (?:(-\w), )?(--[\w-]+)", run("--help").stdout.decode(), re.M))
        offered = set(self.complete("brontel", "-"))
        self.assertGreater(len(helped), 20)
        for short, long in helped:
            self.assertIn(long, offered)
            if short:
                self.assertIn(short, offered)


if __name__ == "__main__":
    support.take_arguments("PROGRAM", "BURNSENSORS")
    SOURCE_DIR = sys.argv.pop(1)
    COMPLETION = os.path.join(SOURCE_DIR, "packaging", "brontel.bash-completion")
    unittest.main()
