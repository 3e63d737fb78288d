"""What the tests of the terminal share: the programs under test, run
without a display, and the facts of the machine and its files they compare
the output with.

Each test script names the programs on its command line; take_arguments()
moves them here before its tests start."""
import os
import re
import subprocess
import sys

PROGRAM = None
BURNFAULT = None
BURNSENSORS = None
VERSION = None
PACKAGE_VERSION = None


def take_arguments(*names):
    """Takes the first arguments of the command line, in the order named
    (such as "PROGRAM", "VERSION"), leaving unittest's own."""
    for name in names:
        globals()[name] = sys.argv.pop(1)


def environment(lang=None):
    """The C locale, whose terminal speaks English; with lang (such as
    "ru_RU.UTF-8"), LANG alone, as a user's session sets it. The program reads
    the variables, so the locale need not be installed."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LC_ALL", "LC_MESSAGES")}
    if lang is None:
        env["LC_ALL"] = "C.UTF-8"
    else:
        env["LANG"] = lang
    return env


def run(*args, processors=None, timeout=120, lang=None, **kwargs):
    """The program without a display, in lang's locale (see environment());
    with processors, on those only (as taskset runs it)."""
    if processors is not None:
        kwargs["preexec_fn"] = lambda: os.sched_setaffinity(0, processors)
    return subprocess.run([PROGRAM, *args], env=environment(lang), capture_output=True, timeout=timeout, **kwargs)


# Standard error's lines that are not progress: every one names the program.
def error_lines(stderr):
    progress = (b"test ", b"finished", b"interrupted", b"burn-in ", b"added ")
    return [line for line in stderr.split(b"\n") if line and not line.startswith(progress)]


TRY_HELP = b"Try 'brontel --help' for more information.\n"

# A line on what else ran beside a test, which a busy machine adds after the
# progress (the Interference class checks them): by default a test's line
# and the summary, with --verbose the lines in full.
INTERFERENCE = re.compile(rb"brontel: (test \d( on \d+ threads)?: |tests needing attention: )")
ATTENTION = b"brontel: tests needing attention: "


def without_interference(stderr):
    return b"".join(line for line in stderr.splitlines(keepends=True) if not INTERFERENCE.match(line))


def assert_error_lines_named(case, stderr):
    for line in error_lines(stderr):
        if line + b"\n" == TRY_HELP:
            continue  # the pointer that follows a wrong option
        case.assertTrue(line.startswith(b"brontel: "), line)


def cpuinfo_flags():
    with open("/proc/cpuinfo") as f:
        for line in f:
            key, _, value = line.partition(":")
            if key.strip() == "flags":
                return value.split()
    return []


# A run of one repetition on a virtual machine ends with this line, unless
# (given its standard error) its summary counted tests that need attention.
def virtual_machine_note(stderr=b""):
    if "hypervisor" not in cpuinfo_flags() or ATTENTION in stderr:
        return b""
    return b"brontel: note: scores of virtual machines drift from run to run; --repetitions 3 or more shows by how much.\n"


def physical_cores():
    listed = subprocess.run(["lscpu", "--parse=SOCKET,CORE"], capture_output=True, check=True).stdout.decode()
    return len({line for line in listed.split("\n") if line and not line.startswith("#")})


def processor_model():
    with open("/proc/cpuinfo") as f:
        for line in f:
            key, _, value = line.partition(":")
            if key.strip() == "model name":
                return value.strip()
    return "unknown"


# A coretemp package sensor and each logical processor's clock, in kHz.
def write_sensors(root, millidegrees, clocks_khz):
    files = {"sys/class/hwmon/hwmon0/name": "coretemp",
             "sys/class/hwmon/hwmon0/temp1_label": "Package id 0",
             "sys/class/hwmon/hwmon0/temp1_input": str(millidegrees)}
    for cpu, khz in enumerate(clocks_khz):
        files["sys/devices/system/cpu/cpu%d/cpufreq/scaling_cur_freq" % cpu] = str(khz)
    for path, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
        with open(os.path.join(root, path), "w") as f:
            f.write(text + "\n")


# The add window stores the total plus 5 and each test plus 1, in
# Windows-1251, each line ended by CR LF.
def record_bytes(name, result):
    scores = [result["total"] + 5] + [t["score"] + 1 for t in result["tests"]]
    return "".join(line + "\r\n" for line in [name] + [str(s) for s in scores]).encode("cp1251")


# The factory database's bytes, written by the program's own tool.
def factory_bytes(folder):
    path = os.path.join(folder, "factory.btl")
    subprocess.run([os.path.join(os.path.dirname(PROGRAM), "refdb", "write_factory_db"), path], check=True)
    with open(path, "rb") as f:
        data = f.read()
    os.remove(path)
    return data
