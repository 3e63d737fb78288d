"""An interactive bash on a pseudo-terminal with brontel's completion loaded,
typed at as a user types: Tab goes through readline, which calls the
completion and inserts what it offers, quoting included.

The shell has no job control, so what it starts stays in its process group
(but for timeout's own group, which ends itself), and close() ends them
all, one stuck in a completion too."""
import fcntl
import os
import pty
import re
import select
import shlex
import signal
import struct
import termios
import time


class Stuck(Exception):
    """The shell did not answer in time: a completion is still running."""


class InteractiveBash:
    def __init__(self, completion, folder):
        """bash in folder, which is also its home."""
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": folder, "TERM": "dumb",
               "INPUTRC": "/dev/null", "LC_ALL": "C.UTF-8"}
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                os.chdir(folder)
                os.execve("/bin/bash", ["bash", "--norc", "--noprofile", "-i"], env)
            finally:
                os._exit(127)
        # Wide enough that readline never scrolls a line sideways.
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 1000, 0, 0))
        self.answers = 0
        self.type("PS1='$ '; set +m; HISTFILE=; bind 'set bell-style none'; source %s\r" % shlex.quote(completion))
        self.settle(10)

    def close(self):
        try:
            os.killpg(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        os.waitpid(self.pid, 0)
        os.close(self.fd)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def type(self, keys):
        os.write(self.fd, keys.encode())

    def settle(self, timeout):
        """Waits until the shell has handled everything typed so far (a
        command typed after it prints a number the line itself does not
        show) and prompts again; returns what the terminal showed. Keys
        typed before the prompt would meet the terminal's own line editing,
        not readline."""
        self.answers += 1
        self.type("\x15echo answer-$((%d + 1))\r" % (self.answers * 2))
        return self._read_until(b"answer-%d\r\n$ " % (self.answers * 2 + 1), timeout)

    def tab(self, line, timeout=10):
        """Types line and Tab, then throws the line away unrun."""
        self.type(line + "\t")
        self.settle(timeout)

    def completed(self, line, timeout=10):
        """The line after Tab: made a comment, so nothing in it runs, and
        read back from the history."""
        self.type(line + "\t\x01#\r")
        self.type("printf 'line<%s>\\n' \"$(fc -ln -1)\"\r")
        shown = self.settle(timeout).decode(errors="replace")
        return re.findall(r"line<\s*#(.*?)>\r\n", shown, re.S)[-1]

    def _read_until(self, wanted, timeout):
        shown = b""
        end = time.monotonic() + timeout
        while wanted not in shown:
            left = end - time.monotonic()
            if left <= 0 or not select.select([self.fd], [], [], left)[0]:
                raise Stuck(shown[-500:])
            shown += os.read(self.fd, 65536)
        return shown
