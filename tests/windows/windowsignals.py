#!/usr/bin/env python3
"""The windowed program under an X server: windowsignals.py PROGRAM.

Every thread of the running program, the toolkit's own among them, holds the
signals that end the process, but for the one thread that takes them: a
signal sent while the database is written then waits for the write, whichever
thread the kernel would have chosen. Taken, the signal ends the program as it
always did."""
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from Xlib import X, display

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from smoke import find_window  # noqa: E402

PROGRAM = None
CHECKED = (signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGTERM, signal.SIGUSR1, signal.SIGALRM)


# Each thread's name and the signals it blocks, from /proc.
def thread_masks(pid):
    masks = []
    for tid in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/comm" % (pid, tid)) as f:
            name = f.read().strip()
        with open("/proc/%d/task/%s/status" % (pid, tid)) as f:
            blocked = next(int(line.split()[1], 16) for line in f if line.startswith("SigBlk:"))
        masks.append((name, {s for s in CHECKED if blocked & (1 << (s - 1))}))
    return masks


# The program's window, once it shows: found by its title and process.
def shown(dpy, program):
    window = find_window(dpy, "Brontel")
    if window is None:
        return False
    owner = window.get_full_property(dpy.intern_atom("_NET_WM_PID"), X.AnyPropertyType)
    return owner is not None and owner.value[0] == program.pid


class WindowedSignals(unittest.TestCase):
    # Runs the program until its window shows, then check(program); it ends
    # by then or is killed.
    def with_program(self, check):
        env = {k: v for k, v in os.environ.items() if k != "QT_QPA_PLATFORM"}  # the real X platform

        def defaults():  # whatever the test was started with
            for checked in CHECKED:
                signal.signal(checked, signal.SIG_DFL)
        with tempfile.TemporaryDirectory() as home:
            env["XDG_DATA_HOME"] = home
            program = subprocess.Popen([PROGRAM], env=env, preexec_fn=defaults)
            try:
                dpy = display.Display()
                deadline = time.monotonic() + 30
                while not shown(dpy, program):
                    self.assertIsNone(program.poll(), "the program ended before its window appeared")
                    self.assertLess(time.monotonic(), deadline, 'the window "Brontel" did not appear')
                    time.sleep(0.2)
                dpy.close()
                check(program)
            finally:
                program.kill()
                program.wait()

    # The thread that takes them waits for them in sigwaitinfo(), which shows
    # them unblocked meanwhile: it is the one thread that does.
    def test_one_thread_takes_the_signals(self):
        def check(sent, program):
            masks = thread_masks(program.pid)
            self.assertIn("QXcbEventQueue", [name for name, _ in masks])  # the toolkit's X reader
            takers = [name for name, blocked in masks if blocked != set(CHECKED)]
            self.assertEqual(len(takers), 1, masks)
            program.send_signal(sent)
            self.assertEqual(program.wait(timeout=30), -sent)

        for sent in (signal.SIGTERM, signal.SIGHUP, signal.SIGUSR1):
            with self.subTest(signal=sent.name):
                self.with_program(lambda program: check(sent, program))


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
