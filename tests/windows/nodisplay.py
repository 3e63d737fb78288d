#!/usr/bin/env python3
"""The windowed program started where it has no display: one line, status 1."""
import os
import subprocess
import sys
import tempfile
import unittest

PROGRAM = None


def environment(**extra):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE")}
    env.update(extra)
    return env


class NoDisplay(unittest.TestCase):
    def test_refused_with_one_line(self):
        # Platforms that need a display server, and no server named.
        for platform in (None, "", "xcb", "wayland", "wayland;xcb", "xcb:nomitshm"):
            with self.subTest(platform=platform):
                extra = {} if platform is None else {"QT_QPA_PLATFORM": platform}
                with tempfile.TemporaryDirectory() as home:
                    done = subprocess.run([PROGRAM], env=environment(XDG_DATA_HOME=home, **extra),
                                          capture_output=True, timeout=60)
                    self.assertEqual(done.returncode, 1, done.stderr)
                    self.assertEqual(done.stdout, b"")
                    lines = done.stderr.decode().splitlines()
                    self.assertEqual(len(lines), 1, done.stderr)
                    self.assertTrue(lines[0].startswith("brontel: no display found"), lines[0])
                    self.assertIn('"brontel --run"', lines[0])
                    self.assertEqual(os.listdir(home), [])

    # DISPLAY names a server that is not there, and Qt would use X: one line
    # instead of Qt's abort.
    def test_an_x_server_that_does_not_answer(self):
        display = next(":%d" % n for n in range(99, 200) if not os.path.exists("/tmp/.X11-unix/X%d" % n))
        for extra in ({"DISPLAY": display}, {"DISPLAY": display, "QT_QPA_PLATFORM": "xcb"},
                      {"DISPLAY": display, "QT_QPA_PLATFORM": "xcb:nomitshm"}):
            with self.subTest(**extra), tempfile.TemporaryDirectory() as home:
                done = subprocess.run([PROGRAM], env=environment(XDG_DATA_HOME=home, **extra), capture_output=True,
                                      timeout=60)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertEqual(done.stdout, b"")
                self.assertEqual(done.stderr.decode(),
                                 'brontel: cannot open the display "%s" (no X server accepts the connection); '
                                 '"brontel --run" runs the tests in a terminal\n' % display)
                self.assertEqual(os.listdir(home), [])

    def test_a_platform_without_display_still_opens_the_windows(self):
        process = subprocess.Popen([PROGRAM], env=environment(QT_QPA_PLATFORM="offscreen"),
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            with self.assertRaises(subprocess.TimeoutExpired):
                process.wait(timeout=5)
        finally:
            process.kill()
            process.communicate()


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
