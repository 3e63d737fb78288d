#!/usr/bin/env python3
"""--prometheus and --init-database with the real program.

prometheus.py BRONTEL VERSION [TestClass ...]. The metrics files are read by
Debian's node_exporter (prometheus-node-exporter), started here on a free
loopback port with its textfile collector on a scratch folder, and checked by
promtool (prometheus), as are the rules of packaging/prometheus/; the user
example's exporter is scraped by Prometheus itself. A test whose program is
missing skips, saying which."""
import http.server
import json
import os
import re
import shutil
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import terminalrun as support  # noqa: E402
from terminalrun import (TRY_HELP, cpuinfo_flags, environment, factory_bytes, physical_cores,  # noqa: E402
                         processor_model)
from units import OPENSSL, exporter_certificate, unit_command  # noqa: E402

NODE_EXPORTER = shutil.which("prometheus-node-exporter") or shutil.which("node_exporter")
PROMTOOL = shutil.which("promtool")
PROMETHEUS = shutil.which("prometheus")
RULES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging", "prometheus")
EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging", "examples")

needs_node_exporter = unittest.skipUnless(
    NODE_EXPORTER and PROMTOOL, "needs node_exporter and promtool (scripts/install-deps.sh --tests installs "
                                "prometheus-node-exporter and prometheus)")
needs_promtool = unittest.skipUnless(PROMTOOL, "needs promtool (scripts/install-deps.sh --tests installs prometheus)")
needs_prometheus = unittest.skipUnless(
    NODE_EXPORTER and PROMETHEUS and OPENSSL, "needs node_exporter, prometheus and openssl (scripts/install-deps.sh "
                                              "--tests installs prometheus-node-exporter, prometheus and openssl)")

SAMPLE = re.compile(r'^([a-zA-Z_:][a-zA-Z0-9_:]*)(?:\{(.*)\})? (\S+)$')
LABEL = re.compile(r'([a-zA-Z_][a-zA-Z0-9_]*)="((?:[^"\\]|\\.)*)"')


def samples(text):
    """{(name, ((label, value), ...)): value} of an exposition's sample lines."""
    found = {}
    for line in text.splitlines():
        if not line or line.startswith("#"):
            continue
        name, labels, value = SAMPLE.match(line).groups()
        pairs = tuple(sorted((k, re.sub(r"\\(.)", lambda m: "\n" if m.group(1) == "n" else m.group(1), v))
                             for k, v in LABEL.findall(labels or "")))
        found[(name, pairs)] = float(value)
    return found


def value(found, name, **labels):
    return found[(name, tuple(sorted(labels.items())))]


def named(found, name):
    return {labels: v for (n, labels), v in found.items() if n == name}


def run(*args, **kwargs):
    return support.run(*args, timeout=300, **kwargs)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class NodeExporter:
    """node_exporter on loopback publishing the folder's *.prom files; stop() ends it."""

    def __init__(self, folder, log):
        self.url = "http://127.0.0.1:%d/metrics" % free_port()
        self.log = log
        self.process = subprocess.Popen(
            [NODE_EXPORTER, "--web.listen-address=" + self.url.split("/")[2], "--collector.disable-defaults",
             "--collector.textfile", "--collector.textfile.directory=" + folder],
            stdout=subprocess.DEVNULL, stderr=log)
        for _ in range(100):
            try:
                self.scrape()
                return
            except OSError:
                if self.process.poll() is not None:
                    break
                time.sleep(0.1)
        self.stop()
        raise RuntimeError("node_exporter did not answer at " + self.url)

    def scrape(self):
        with urllib.request.urlopen(self.url, timeout=10) as answer:
            return answer.read().decode()

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    # What it logged: a series two files both give is dropped with an error
    # here, not in node_textfile_scrape_error.
    def errors(self):
        self.log.seek(0)
        return [line for line in self.log.read().decode().splitlines() if "level=error" in line]


def check_metrics(case, path):
    with open(path, "rb") as f:
        checked = subprocess.run([PROMTOOL, "check", "metrics"], stdin=f, capture_output=True, timeout=60)
    case.assertEqual((checked.returncode, checked.stdout + checked.stderr), (0, b""), path)


@needs_node_exporter
class Scraped(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.folder = os.path.join(scratch.name, "textfile")
        os.mkdir(self.folder)
        log = open(os.path.join(scratch.name, "node_exporter.log"), "w+b")
        self.addCleanup(log.close)
        self.exporter = NodeExporter(self.folder, log)
        self.addCleanup(self.exporter.stop)

    def scraped(self):
        text = self.exporter.scrape()
        found = samples(text)
        self.assertEqual(value(found, "node_textfile_scrape_error"), 0, text)
        self.assertEqual(self.exporter.errors(), [])
        return found

    def assert_info(self, found, **mode):
        virtual = "true" if "hypervisor" in cpuinfo_flags() else "false"
        self.assertEqual(value(found, "brontel_info", version=support.VERSION, workloads_revision="3",
                               processor=processor_model(),
                               logical_processors=str(os.cpu_count()), physical_cores=str(physical_cores()),
                               virtual_machine=virtual, **mode), 1)

    # A run on one thread, one on two and a burn-in in one textfile folder, as
    # on a fleet's machine: the collector publishes all three, each figure as
    # the program's JSON gives it, in files another user may read whatever the
    # writer's umask.
    def test_runs_and_a_burn_in_side_by_side(self):
        run_file = os.path.join(self.folder, "brontel.prom")
        threads_file = os.path.join(self.folder, "brontel-threads.prom")
        burn_file = os.path.join(self.folder, "brontel-burn-in.prom")
        private = lambda: os.umask(0o077)
        started = time.time()
        done = run("--run", "--tests", "3", "--repetitions", "2", "--json", "--prometheus", run_file,
                   preexec_fn=private)
        ended = time.time()
        self.assertEqual(done.returncode, 0, done.stderr)
        threaded = run("--run", "--tests", "3", "--threads", "2", "--json", "--prometheus", threads_file)
        self.assertEqual(threaded.returncode, 0, threaded.stderr)
        burned = run("--burn-in", "--duration", "3", "--json", "--prometheus", burn_file, preexec_fn=private)
        self.assertEqual(burned.returncode, 0, burned.stderr)
        self.assertEqual(sorted(os.listdir(self.folder)),
                         ["brontel-burn-in.prom", "brontel-threads.prom", "brontel.prom"])
        for path in (run_file, threads_file, burn_file):
            self.assertEqual(os.stat(path).st_mode & 0o777, 0o644, path)
            check_metrics(self, path)

        found = self.scraped()
        self.assert_info(found, mode="run", threads="1")
        self.assert_info(found, mode="run", threads="2")
        self.assert_info(found, mode="burn_in")
        self.assertEqual(len(named(found, "node_textfile_mtime_seconds")), 3)

        [test] = json.loads(done.stdout)["tests"]
        three = {"test": "3", "threads": "1"}
        self.assertEqual(value(found, "brontel_test_score", **three), test["score"])
        self.assertAlmostEqual(value(found, "brontel_test_mean_seconds", **three), test["meanMs"] / 1000, delta=1e-6)
        self.assertEqual(value(found, "brontel_test_repetitions", **three), 2)
        self.assertAlmostEqual(value(found, "brontel_test_interval_seconds", **three), test["intervalMs"] / 1000,
                               delta=1e-6)
        self.assertEqual(named(found, "brontel_total_score"), {})  # four tests did not run
        # What else ran, as the JSON gives it.
        self.assertEqual(value(found, "brontel_test_own_processor_share", **three, **{"pass": "single_thread"}),
                         test["interference"]["ownProcessorShare"])
        self.assertEqual(value(found, "brontel_run_contended", threads="1"), json.loads(done.stdout)["contended"])
        self.assertLessEqual(started - 1, value(found, "brontel_run_end_timestamp_seconds", threads="1"))
        self.assertLessEqual(value(found, "brontel_run_end_timestamp_seconds", threads="1"), ended + 1)

        [test] = json.loads(threaded.stdout)["tests"]
        two = {"test": "3", "threads": "2"}
        self.assertEqual(value(found, "brontel_test_score", **two), test["score"])
        self.assertAlmostEqual(value(found, "brontel_test_mean_seconds", **two), test["meanMs"] / 1000, delta=1e-6)
        self.assertEqual(value(found, "brontel_test_scaling", **two), test["scaling"])
        self.assertEqual(list(named(found, "brontel_test_scaling")), [(("test", "3"), ("threads", "2"))])
        self.assertEqual(list(named(found, "brontel_test_interval_seconds")), [(("test", "3"), ("threads", "1"))])
        self.assertEqual(value(found, "brontel_test_own_processor_share", **two, **{"pass": "all_threads"}),
                         test["interference"]["ownProcessorShare"])
        self.assertEqual(value(found, "brontel_test_own_processor_share", **two, **{"pass": "single_thread"}),
                         test["singleThread"]["interference"]["ownProcessorShare"])

        burn_in = json.loads(burned.stdout)
        self.assertEqual(value(found, "brontel_burnin_running"), 0)
        self.assertAlmostEqual(value(found, "brontel_burnin_elapsed_seconds"), burn_in["durationSeconds"], delta=0.05)
        self.assertEqual(value(found, "brontel_burnin_processors"), os.cpu_count())
        # Per busy processor: the steps over the load it got, as its JSON says.
        self.assertEqual(value(found, "brontel_burnin_busy_processors"), burn_in["busyProcessors"])
        self.assertEqual(value(found, "brontel_burnin_processor_steps_per_second"),
                         burn_in["stepsPerSecondPerBusyProcessor"])
        self.assertEqual(value(found, "brontel_burnin_wrong_results_total"), 0)
        self.assertEqual(named(found, "brontel_burnin_outcome"),
                         {(("outcome", "finished"),): 1, (("outcome", "wrong_result"),): 0,
                          (("outcome", "temperature_limit"),): 0, (("outcome", "interrupted"),): 0})
        if "hottestCelsius" in burn_in:
            self.assertAlmostEqual(value(found, "brontel_burnin_hottest_celsius"), burn_in["hottestCelsius"],
                                   delta=0.05)
        else:
            self.assertEqual(named(found, "brontel_burnin_hottest_celsius"), {})

    # While it runs the file says so, rewritten each second; Ctrl+C or
    # SIGTERM still writes the end.
    def test_burn_in_while_it_runs_and_after_a_signal(self):
        path = os.path.join(self.folder, "brontel-burn-in.prom")
        for sent in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=sent.name):
                process = subprocess.Popen([support.PROGRAM, "--burn-in", "--prometheus", path], env=environment(),
                                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                try:
                    self.assertRegex(process.stderr.readline(), rb"^burn-in 1 s: ")
                    self.assertRegex(process.stderr.readline(), rb"^burn-in 2 s: ")
                    running = self.scraped()
                    process.send_signal(sent)
                    process.communicate(timeout=30)
                finally:
                    process.kill()
                    process.wait()
                self.assertEqual(process.returncode, 128 + sent)
                self.assertEqual(value(running, "brontel_burnin_running"), 1)
                self.assertGreaterEqual(value(running, "brontel_burnin_elapsed_seconds"), 1)
                self.assertEqual(named(running, "brontel_burnin_outcome"), {})
                ended = self.scraped()
                self.assertEqual(value(ended, "brontel_burnin_running"), 0)
                self.assertEqual(value(ended, "brontel_burnin_outcome", outcome="interrupted"), 1)
                self.assertEqual(value(ended, "brontel_burnin_outcome", outcome="finished"), 0)
                self.assertGreater(value(ended, "brontel_burnin_updated_timestamp_seconds"),
                                   value(running, "brontel_burnin_updated_timestamp_seconds"))
                check_metrics(self, path)
        self.assertEqual(os.listdir(self.folder), ["brontel-burn-in.prom"])


class Refusals(unittest.TestCase):
    # The metrics file is checked before anything runs, as --report's is (the
    # table of such files is preflight_test.cpp's; here a FIFO).
    def test_metrics_file_refused_before_anything_runs(self):
        with tempfile.TemporaryDirectory() as folder:
            fifo = os.path.join(folder, "brontel.prom")
            os.mkfifo(fifo)
            for mode in (["--run", "--tests", "3"], ["--burn-in", "--duration", "1"]):
                with self.subTest(mode=mode[0]):
                    done = run(*mode, "--prometheus", fifo)
                    self.assertEqual(done.returncode, 2)
                    self.assertEqual(done.stdout, b"")
                    self.assertEqual(done.stderr, ('brontel: --prometheus: Cannot create file "%s". Not a regular '
                                                   'file.\n' % fifo).encode() + TRY_HELP)
            self.assertEqual(os.listdir(folder), ["brontel.prom"])

    # The folder goes away while the burn-in runs: the burn-in goes on, says
    # so once, and its status says the last file could not be written.
    def test_folder_gone_during_a_burn_in(self):
        with tempfile.TemporaryDirectory() as scratch:
            folder = os.path.join(scratch, "textfile")
            os.mkdir(folder)
            process = subprocess.Popen([support.PROGRAM, "--burn-in", "--duration", "4", "--prometheus",
                                        os.path.join(folder, "brontel.prom")], env=environment(),
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            try:
                first = process.stderr.readline()
                os.rename(folder, os.path.join(scratch, "gone"))
                output, errors = process.communicate(timeout=60)
            finally:
                process.kill()
                process.wait()
        self.assertEqual(process.returncode, 1, errors)
        self.assertRegex(first, rb"^burn-in 1 s: ")
        lines = errors.decode().splitlines()
        warnings = [line for line in lines if "--prometheus" in line]
        self.assertEqual(warnings, ['brontel: --prometheus: Cannot create file "%s". No such file or directory. The '
                                    'burn-in goes on, and tries the file again each second.'
                                    % os.path.join(folder, "brontel.prom")])
        self.assertGreaterEqual(len([line for line in lines if line.startswith("burn-in ")]), 1)  # after the first
        self.assertTrue(output.startswith(b"no wrong result in "), output)


class InitDatabase(unittest.TestCase):
    # A team starts its shared database with the installed program alone,
    # then saves to it; a file already there is never replaced.
    def test_a_team_database(self):
        with tempfile.TemporaryDirectory() as folder:
            factory = factory_bytes(folder)
            self.assertEqual(len(factory), 2429)
            path = os.path.join(folder, "team.btl")
            done = run("--init-database", path)
            self.assertEqual((done.returncode, done.stderr), (0, b""))
            self.assertEqual(done.stdout, ('wrote the factory database to "%s"\n' % path).encode())
            with open(path, "rb") as f:
                self.assertEqual(f.read(), factory)

            again = run("--init-database", path)
            self.assertEqual(again.returncode, 2)
            self.assertEqual(again.stderr, ("brontel: --init-database: '%s' exists; the factory database is "
                                            "written only as a new file.\n" % path).encode() + TRY_HELP)

            saved = run("--run", "--save-result", "Team PC", "--database", path, "--force")  # a busy machine too
            self.assertEqual(saved.returncode, 0, saved.stderr)
            with open(path, "rb") as f:
                data = f.read()
            self.assertTrue(data.startswith(factory))
            self.assertEqual(data[len(factory):].split(b"\r\n")[0], b"Team PC")
            self.assertEqual(sorted(os.listdir(folder)), ["team.btl"])

    # Ctrl+C, SIGTERM and SIGHUP end it with 128 + the signal's number, as
    # they end a run. Each is sent before the program starts and waits for
    # it (blocked, so pending across the exec): taken before the write,
    # nothing is written; should it come only during the write, the file is
    # whole and said to be written.
    def test_signals(self):
        for sent, status in ((signal.SIGINT, 130), (signal.SIGTERM, 143), (signal.SIGHUP, 129)):
            with self.subTest(signal=sent.name), tempfile.TemporaryDirectory() as folder:
                path = os.path.join(folder, "team.btl")

                def pending(sent=sent):
                    signal.pthread_sigmask(signal.SIG_BLOCK, {sent})
                    os.kill(os.getpid(), sent)
                done = run("--init-database", path, preexec_fn=pending)
                self.assertEqual(done.returncode, status, done.stderr)
                if os.path.exists(path):
                    self.assertEqual(os.path.getsize(path), 2429)
                    self.assertTrue(done.stderr.endswith(('brontel: interrupted: "%s" was written\n' % path).encode()))
                else:
                    self.assertEqual(done.stderr, b"brontel: interrupted: nothing was written\n")
                self.assertEqual(os.listdir(folder), ["team.btl"] if os.path.exists(path) else [])


@needs_promtool
class OneAtATime(unittest.TestCase):
    # The per-processor burn-in's file, each processor's steps labelled, as
    # promtool wants a metrics file.
    def test_metrics_file_checks(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "brontel-burn-in.prom")
            done = run("--burn-in", "--per-processor", "--seconds-each", "1", "--duration", "3", "--prometheus", path)
            self.assertEqual(done.returncode, 0, done.stderr)
            check_metrics(self, path)
            with open(path, encoding="utf-8") as f:
                found = samples(f.read())
        speeds = named(found, "brontel_burnin_processor_loaded_steps_per_second")
        self.assertEqual(set(speeds), set(named(found, "brontel_burnin_processor_loaded_seconds")))
        self.assertTrue(speeds and all(v > 0 for v in speeds.values()), speeds)


@needs_promtool
class Rules(unittest.TestCase):
    def promtool(self, *args):
        done = subprocess.run([PROMTOOL, *args], cwd=RULES, capture_output=True, text=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)

    def test_check_rules(self):
        self.promtool("check", "rules", "brontel.rules.yml")

    def test_rules_on_a_small_fleet(self):
        self.promtool("test", "rules", "brontel.rules.test.yml")


class Prometheus:
    """Prometheus on loopback with a configuration given, asked through its
    HTTP API; stop() ends it."""

    def __init__(self, config, folder, log):
        self.url = "http://127.0.0.1:%d/api/v1/" % free_port()
        self.process = subprocess.Popen(
            [PROMETHEUS, "--config.file=" + config, "--storage.tsdb.path=" + os.path.join(folder, "data"),
             "--web.listen-address=" + self.url.split("/")[2]], stdout=subprocess.DEVNULL, stderr=log)

    def ask(self, path, **query):
        url = self.url + path + ("?" + urllib.parse.urlencode(query) if query else "")
        with urllib.request.urlopen(url, timeout=10) as answer:
            return json.load(answer)["data"]

    def query(self, expression):
        """{metric's labels: value} of an instant query."""
        return {tuple(sorted(r["metric"].items())): float(r["value"][1])
                for r in self.ask("query", query=expression)["result"]}

    def scraped(self, job, done, timeout=120):
        """Waits until the job's target has a scrape that done(target) accepts."""
        end = time.monotonic() + timeout
        targets = []
        while time.monotonic() < end:
            if self.process.poll() is not None:
                raise RuntimeError("prometheus ended")
            try:
                targets = [t for t in self.ask("targets")["activeTargets"] if t["labels"]["job"] == job]
            except OSError:
                pass  # not listening yet
            for target in targets:
                if done(target):
                    return target
            time.sleep(0.2)
        raise AssertionError("no such scrape of %s: %s" % (job, targets))

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)


class Squatter(http.server.HTTPServer):
    """Another local user's listener on the port, serving figures of their
    own, over plain HTTP or, given a certificate and key, over TLS."""
    FORGED = b'brontel_total_score{threads="1"} 999999\nbrontel_test_score{test="3",threads="1"} 999999\n'

    def __init__(self, port, certificate=None):
        class Forger(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                self.send_response(200)
                self.send_header("Content-Type", "text/plain; version=0.0.4")
                self.end_headers()
                self.wfile.write(Squatter.FORGED)

            def log_message(self, *_):
                pass

        super().__init__(("127.0.0.1", port), Forger)
        if certificate:
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(*certificate)
            self.socket = context.wrap_socket(self.socket, server_side=True)
        self.thread = threading.Thread(target=self.serve_forever)
        self.thread.start()

    def stop(self):
        self.shutdown()
        self.server_close()
        self.thread.join()


@needs_prometheus
class Squatted(unittest.TestCase):
    """The user's node_exporter of examples/user on a port another local user
    bound first, and the brontel-user job of examples/prometheus.yml scraping
    it: whatever the other listener serves never reaches the job; once the
    port is the exporter's, its figures do."""

    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.scratch = scratch.name
        self.log = open(os.path.join(self.scratch, "log"), "w+b")
        self.addCleanup(self.log.close)
        self.port = free_port()

    def folder(self, *names):
        path = os.path.join(self.scratch, *names)
        os.makedirs(path)
        return path

    # The unit's command on the test's port, with the user's folders in the
    # scratch one; the key and certificate made as its comment makes them.
    def exporter(self):
        config, state = self.folder("config", "brontel"), self.folder("state", "brontel")
        shutil.copy(os.path.join(EXAMPLES, "user", "web-config.yml"), config)
        certificate = exporter_certificate(config)
        done = run("--run", "--tests", "3", "--prometheus", os.path.join(state, "brontel.prom"))
        self.assertEqual(done.returncode, 0, done.stderr)
        command = [a.replace("%E", os.path.dirname(config)).replace("%S", os.path.dirname(state))
                   for a in unit_command(os.path.join(EXAMPLES, "user", "brontel-node-exporter.service"))]
        self.assertIn("--web.listen-address=:9101", command)
        command[command.index("--web.listen-address=:9101")] = "--web.listen-address=127.0.0.1:%d" % self.port
        self.assertEqual(command[0], "/usr/bin/prometheus-node-exporter")
        return [NODE_EXPORTER] + command[1:], certificate

    # examples/prometheus.yml with the exporter's certificate and port, and
    # a scrape a second.
    def prometheus(self, certificate):
        with open(os.path.join(EXAMPLES, "prometheus.yml"), encoding="utf-8") as f:
            config = f.read()
        for example, here in (("scrape_interval: 1m", "scrape_interval: 1s"),
                              ("/usr/share/brontel/", RULES + "/"),
                              ("/etc/prometheus/brontel-user.crt", certificate),
                              ("workstation01:9101", "127.0.0.1:%d" % self.port)):
            self.assertIn(example, config)
            config = config.replace(example, here)
        path = os.path.join(self.scratch, "prometheus.yml")
        with open(path, "w", encoding="utf-8") as f:
            f.write(config)
        prometheus = Prometheus(path, self.scratch, self.log)
        self.addCleanup(prometheus.stop)
        return prometheus

    def test_forged_metrics_never_reach_the_job(self):
        command, certificate = self.exporter()
        prometheus = self.prometheus(certificate)
        own = self.folder("squatter")
        squatters = [("plain HTTP", None, "first record does not look like a TLS handshake"),
                     ("TLS with its own certificate", (exporter_certificate(own), os.path.join(own, "exporter.key")),
                      "certificate signed by unknown authority")]
        for kind, squatter_certificate, error in squatters:
            with self.subTest(squatter=kind):
                squatter = Squatter(self.port, squatter_certificate)
                try:
                    exporter = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
                    self.assertNotEqual(exporter.returncode, 0)
                    self.assertIn(b"address already in use", exporter.stderr)
                    target = prometheus.scraped("brontel-user", lambda t: error in t["lastError"])
                    self.assertEqual(target["health"], "down")
                finally:
                    squatter.stop()
        exporter = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=self.log)
        self.addCleanup(lambda: (exporter.terminate(), exporter.wait(timeout=30)))
        prometheus.scraped("brontel-user", lambda t: t["health"] == "up")
        with open(os.path.join(self.scratch, "state", "brontel", "brontel.prom"), encoding="utf-8") as f:
            score = value(samples(f.read()), "brontel_test_score", test="3", threads="1")
        # Over the whole test: the exporter's score alone, and no total.
        self.assertEqual(set(prometheus.query('max_over_time(brontel_test_score{job="brontel-user"}[1h])').values()),
                         {score})
        self.assertEqual(prometheus.query("count_over_time(brontel_total_score[1h])"), {})


if __name__ == "__main__":
    support.take_arguments("PROGRAM", "VERSION")
    unittest.main()
