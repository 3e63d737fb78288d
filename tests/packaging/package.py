#!/usr/bin/env python3
"""The Debian package, built with cpack, unpacked with dpkg-deb -x into a
scratch folder and its program run from there. Never installed.

package.py CPACK CPACK_CONFIG FACTORY_DATABASE VERSION CONTACT: the package's
version and the project's contact, as CMake has them."""
import glob
import gzip
import os
import shutil
import re
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from units import OPENSSL, exporter_certificate, unit_command  # noqa: E402

CPACK = CONFIG = FACTORY = VERSION = CONTACT = None
PACKAGE = None      # the .deb
ROOT = None         # where it is unpacked
SCRATCH = None

REQUIRED = {
    "usr/bin/brontel",
    "usr/share/brontel/database.btl",
    "usr/share/brontel/brontel.rules.yml",
    "usr/share/applications/brontel.desktop",
    "usr/share/metainfo/org.brontel.Brontel.metainfo.xml",
    "usr/share/man/man1/brontel.1.gz",
    "usr/share/doc/brontel/copyright",
    "usr/share/doc/brontel/changelog.gz",
    "usr/share/bash-completion/completions/brontel",
    "usr/share/brontel/brontel.rules.test.yml",
    "usr/share/doc/brontel/README.Debian",
    "usr/share/doc/brontel/examples/brontel.service",
    "usr/share/doc/brontel/examples/brontel.timer",
    "usr/share/doc/brontel/examples/prometheus.yml",
    "usr/share/doc/brontel/examples/user/brontel.service",
    "usr/share/doc/brontel/examples/user/brontel-node-exporter.service",
    "usr/share/doc/brontel/examples/user/web-config.yml",
} | {"usr/share/icons/hicolor/%dx%d/apps/brontel.png" % (s, s) for s in (16, 24, 32, 48, 64, 128)}


def environment(**extra):
    """No display; home and data folders of a user who never ran the program."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_DATA_HOME")}
    home = tempfile.mkdtemp(dir=SCRATCH)
    env.update(HOME=home, XDG_DATA_HOME=os.path.join(home, "data"), LC_ALL="C.UTF-8")
    env.update(extra)
    return env


def tree_state(folder):
    state = {}
    for here, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(here, name)
            info = os.lstat(path)
            state[path] = (info.st_size, info.st_mtime_ns, info.st_mode)
    return state


def setUpModule():
    global PACKAGE, ROOT, SCRATCH
    SCRATCH = tempfile.mkdtemp(prefix="brontel-package-")
    out = os.path.join(SCRATCH, "out")
    built = subprocess.run([CPACK, "-G", "DEB", "--config", CONFIG, "-B", out],
                           capture_output=True, text=True, timeout=500)
    if built.returncode != 0:
        raise RuntimeError("cpack failed:\n" + built.stdout + built.stderr)
    [PACKAGE] = glob.glob(os.path.join(out, "*.deb"))
    ROOT = os.path.join(SCRATCH, "root")
    subprocess.run(["dpkg-deb", "-x", PACKAGE, ROOT], check=True)


def tearDownModule():
    shutil.rmtree(SCRATCH, ignore_errors=True)


class Contents(unittest.TestCase):
    def test_name_and_fields(self):
        self.assertEqual(os.path.basename(PACKAGE), "brontel_%s_amd64.deb" % VERSION)
        field = lambda name: subprocess.run(["dpkg-deb", "-f", PACKAGE, name], capture_output=True,
                                            text=True, check=True).stdout.strip()
        self.assertEqual(field("Package"), "brontel")
        self.assertEqual(field("Version"), VERSION)
        self.assertEqual(field("Maintainer"), "The Brontel developers <%s>" % CONTACT)
        depends = [d.strip().split(" ")[0] for d in field("Depends").split(",")]
        for needed in ("qt6-translations-l10n", "libqt6widgets6", "libqt6core6", "libjpeg62-turbo", "libc6"):
            self.assertIn(needed, depends)
        self.assertEqual(field("Recommends"), "bash-completion")  # which loads the completion
        self.assertEqual(field("Suggests"), "prometheus-node-exporter")

    def test_file_list(self):
        listing = subprocess.run(["dpkg-deb", "-c", PACKAGE], capture_output=True, text=True,
                                 check=True).stdout.splitlines()
        files = {}
        for line in listing:
            mode, owner, *_, path = line.split()
            path = path.lstrip("./")
            self.assertEqual(owner, "root/root", line)
            if not mode.startswith("d"):
                files[path] = mode
        self.assertLessEqual(REQUIRED, set(files))
        self.assertEqual([p for p in files if p.endswith("database.btl")], ["usr/share/brontel/database.btl"])
        self.assertEqual(files["usr/bin/brontel"], "-rwxr-xr-x")
        for path, mode in files.items():
            if path != "usr/bin/brontel":
                self.assertEqual(mode, "-rw-r--r--", path)

    def test_factory_copy_and_licence(self):
        with open(os.path.join(ROOT, "usr/share/brontel/database.btl"), "rb") as f, open(FACTORY, "rb") as g:
            self.assertEqual(f.read(), g.read())
        with open(os.path.join(ROOT, "usr/share/doc/brontel/copyright"), encoding="utf-8") as f:
            copyright_file = f.read()
        self.assertTrue(copyright_file.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        self.assertIn("Copyright: 2026 The Brontel developers\nLicense: Expat\n", copyright_file)
        self.assertIn(" Permission is hereby granted", copyright_file)

    # The files that name the version or the contact say what the package does.
    def test_version_and_contact_in_the_files(self):
        share = os.path.join(ROOT, "usr/share")
        with gzip.open(share + "/doc/brontel/changelog.gz", "rt", encoding="utf-8") as f:
            changelog = f.read()
        self.assertTrue(changelog.startswith("brontel (%s) " % VERSION), changelog)
        self.assertIn(" -- The Brontel developers <%s>  " % CONTACT, changelog)
        with gzip.open(share + "/man/man1/brontel.1.gz", "rt", encoding="utf-8") as f:
            self.assertIn('"Brontel %s" "User Commands"' % VERSION, f.read())
        with open(share + "/metainfo/org.brontel.Brontel.metainfo.xml", encoding="utf-8") as f:
            self.assertIn('<release version="%s" ' % VERSION, f.read())

    def test_metadata_files_validate(self):
        share = os.path.join(ROOT, "usr/share")
        checks = [["appstreamcli", "validate", "--no-net", share + "/metainfo/org.brontel.Brontel.metainfo.xml"],
                  ["desktop-file-validate", share + "/applications/brontel.desktop"]]
        for command in checks:
            if shutil.which(command[0]) is None:
                continue
            with self.subTest(command=command[0]):
                done = subprocess.run(command, capture_output=True, text=True)
                self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        if shutil.which("man"):
            done = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", share + "/man/man1/brontel.1.gz"],
                                  capture_output=True, text=True, env=dict(os.environ, MANWIDTH="80"))
            self.assertEqual(done.returncode, 0)
            self.assertEqual(done.stderr, "")
            for option in ("--run", "--tests", "--repetitions", "--report", "--note", "--json", "--burn-in",
                           "--duration", "--threads", "--save-result", "--database", "--help", "--version",
                           "XDG_DATA_HOME", "130"):
                self.assertIn(option, done.stdout)

    @unittest.skipIf(shutil.which("lintian") is None, "lintian is not installed")
    def test_lintian_finds_no_error(self):
        done = subprocess.run(["lintian", "--display-info", PACKAGE], capture_output=True, text=True)
        lines = done.stdout.splitlines()
        errors = [line for line in lines if line.startswith("E:")]
        self.assertEqual(errors, [], done.stdout)
        # A hardened build: bind-now, checked calls, no compiler's .comment.
        if os.environ.get("BRONTEL_HARDENED") == "1":
            unhardened = [line for line in lines
                          if any(tag in line for tag in ("hardening-", "binary-has-unneeded-section"))]
            self.assertEqual(unhardened, [], done.stdout)
        print(done.stdout, file=sys.stderr)


# What the package tells a newcomer, checked as installed: the quick start's
# options, the rules' tests, the systemd units and the scrape configuration.
class Documentation(unittest.TestCase):
    def setUp(self):
        self.doc = os.path.join(ROOT, "usr/share/doc/brontel")
        self.examples = os.path.join(self.doc, "examples")
        scratch = tempfile.TemporaryDirectory(dir=SCRATCH)
        self.addCleanup(scratch.cleanup)
        self.scratch = scratch.name

    def program(self):
        return os.path.join(ROOT, "usr/bin/brontel")

    def test_quick_start_names_real_options(self):
        with open(os.path.join(self.doc, "README.Debian"), encoding="utf-8") as f:
            quick_start = f.read()
        helped = subprocess.run([self.program(), "--help"], env=environment(), capture_output=True, text=True,
                                timeout=60).stdout
        named = set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", quick_start))
        self.assertGreater(len(named), 5)
        for option in named:
            self.assertRegex(helped, r"(?m)^  (-\w, )?%s\b" % option)
        for path in re.findall(r"/usr/share/[\w./-]*\w", quick_start):
            self.assertTrue(os.path.exists(os.path.join(ROOT, path.lstrip("/"))), path)

    @unittest.skipIf(shutil.which("promtool") is None, "needs promtool (scripts/install-deps.sh --tests)")
    def test_rules_tests_run_where_installed(self):
        tests = os.path.join(ROOT, "usr/share/brontel/brontel.rules.test.yml")
        done = subprocess.run(["promtool", "test", "rules", tests], cwd=self.scratch, capture_output=True,
                              text=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)

    # The rules as the package installs them, wherever the root is.
    @unittest.skipIf(shutil.which("promtool") is None, "needs promtool (scripts/install-deps.sh --tests)")
    def test_scrape_configuration(self):
        with open(os.path.join(self.examples, "prometheus.yml"), encoding="utf-8") as f:
            config = f.read()
        self.assertIn("/usr/share/brontel/brontel.rules.yml", config)
        path = os.path.join(self.scratch, "prometheus.yml")
        with open(path, "w", encoding="utf-8") as f:
            f.write(config.replace("/usr/share/brontel/", os.path.join(ROOT, "usr/share/brontel/")))
        done = subprocess.run(["promtool", "check", "config", path], capture_output=True, text=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertIn("SUCCESS: 1 rule files found", done.stdout)

    # systemd checks every key and that the program and the manual page
    # exist: both are the unpacked package's. A warning fails it too.
    @unittest.skipIf(shutil.which("systemd-analyze") is None, "needs systemd-analyze (systemd)")
    def test_units_verify(self):
        user = os.path.join(self.examples, "user")
        for scope, files in (("system", [os.path.join(self.examples, n) for n in ("brontel.service",
                                                                                   "brontel.timer")]),
                             ("user", [os.path.join(self.examples, "brontel.timer")] +
                              [os.path.join(user, n) for n in os.listdir(user) if n.endswith(".service")])):
            with self.subTest(scope=scope):
                if scope == "user" and not os.access("/usr/bin/prometheus-node-exporter", os.X_OK):
                    self.skipTest("needs /usr/bin/prometheus-node-exporter (scripts/install-deps.sh --tests)")
                folder = os.path.join(self.scratch, scope)
                os.mkdir(folder)
                for unit in files:
                    with open(unit, encoding="utf-8") as f:
                        text = f.read()
                    with open(os.path.join(folder, os.path.basename(unit)), "w", encoding="utf-8") as f:
                        f.write(text.replace("/usr/bin/brontel", self.program()))
                runtime = os.path.join(self.scratch, "runtime-" + scope)
                os.mkdir(runtime, 0o700)
                env = dict(os.environ, MANPATH=os.path.join(ROOT, "usr/share/man"), XDG_RUNTIME_DIR=runtime)
                command = ["systemd-analyze"] + (["--user"] if scope == "user" else []) + ["verify"]
                done = subprocess.run(command + sorted(os.path.join(folder, n) for n in os.listdir(folder)),
                                      env=env, capture_output=True, text=True, timeout=120)
                self.assertEqual((done.returncode, done.stdout + done.stderr), (0, ""))

    # The services' commands as they stand, on one short test, write what the
    # user's own node_exporter then publishes, over TLS with its web-config.yml.
    def test_service_commands_publish(self):
        state = os.path.join(self.scratch, "state")
        textfile = os.path.join(self.scratch, "textfile")
        os.makedirs(os.path.join(state, "brontel"))
        os.mkdir(textfile)
        made = {"brontel.service": os.path.join(textfile, "brontel.prom"),
                "user/brontel.service": os.path.join(state, "brontel", "brontel.prom")}
        for unit, written in made.items():
            with self.subTest(unit=unit):
                command = [a.replace("%S", state).replace("/var/lib/prometheus/node-exporter", textfile)
                           for a in unit_command(os.path.join(self.examples, unit))]
                self.assertEqual(command[0], "/usr/bin/brontel")
                done = subprocess.run([self.program(), *command[1:], "--tests", "3"], env=environment(),
                                      capture_output=True, text=True, timeout=300)
                self.assertEqual(done.returncode, 0, done.stderr)
                with open(written, encoding="utf-8") as f:
                    self.assertIn('brontel_test_score{test="3",threads="1"} ', f.read())
        config = os.path.join(self.scratch, "config")
        command = [a.replace("%S", state).replace("%E", config)
                   for a in unit_command(os.path.join(self.examples, "user/brontel-node-exporter.service"))]
        if not os.access(command[0], os.X_OK) or not OPENSSL:
            self.skipTest("needs %s and openssl (scripts/install-deps.sh --tests)" % command[0])
        os.makedirs(os.path.join(config, "brontel"))
        shutil.copy(os.path.join(self.examples, "user/web-config.yml"), os.path.join(config, "brontel"))
        trusted = ssl.create_default_context(cafile=exporter_certificate(os.path.join(config, "brontel")))
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            address = "127.0.0.1:%d" % s.getsockname()[1]
        command = [("--web.listen-address=" + address) if a.startswith("--web.listen-address=") else a
                   for a in command]
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            scraped = None
            for _ in range(100):
                try:
                    with urllib.request.urlopen("https://%s/metrics" % address, timeout=10,
                                                context=trusted) as answer:
                        scraped = answer.read().decode()
                    break
                except OSError:
                    self.assertIsNone(process.poll(), "node_exporter ended")
                    time.sleep(0.1)
            self.assertIn('brontel_test_score{test="3",threads="1"} ', scraped or "")
        finally:
            process.terminate()
            process.wait(timeout=30)


class UnpackedProgram(unittest.TestCase):
    def program(self):
        return os.path.join(ROOT, "usr/bin/brontel")

    def test_version_and_one_test(self):
        before = tree_state(ROOT)
        env = environment()
        version = subprocess.run([self.program(), "--version"], env=env, capture_output=True, text=True,
                                 timeout=60)
        self.assertEqual(version.returncode, 0, version.stderr)
        self.assertIn("(package %s)" % VERSION, version.stdout)
        run = subprocess.run([self.program(), "--run", "--tests", "3"], env=env, capture_output=True, text=True,
                             timeout=300)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("finished", run.stderr.split("\n"))  # a virtual machine's note may follow
        self.assertTrue(run.stdout.strip(), run.stdout)
        self.assertEqual(tree_state(ROOT), before)

    # The windowed program as installed: the user's database is made from
    # the package's factory copy, found from where the program lies.
    def test_window_start_makes_the_users_database(self):
        before = tree_state(ROOT)
        env = environment(QT_QPA_PLATFORM="offscreen")
        users = os.path.join(env["XDG_DATA_HOME"], "brontel", "database.btl")
        process = subprocess.Popen([self.program()], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            deadline = time.monotonic() + 60
            while not os.path.exists(users) and process.poll() is None and time.monotonic() < deadline:
                time.sleep(0.1)
            time.sleep(0.5)  # written under a temporary name and renamed: whole once there
            self.assertIsNone(process.poll(), "the program ended")
        finally:
            process.send_signal(signal.SIGTERM)
            process.communicate(timeout=30)
        with open(users, "rb") as f, open(FACTORY, "rb") as g:
            self.assertEqual(f.read(), g.read())
        self.assertEqual(tree_state(ROOT), before)


if __name__ == "__main__":
    CPACK, CONFIG, FACTORY, VERSION, CONTACT = sys.argv[1:6]
    del sys.argv[1:6]
    unittest.main(verbosity=2)
