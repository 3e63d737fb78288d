#!/usr/bin/python3
"""Clicks "Отмена" for brontel-bench-cancel through the X server, as a user does.

    cancel_clicker.py X Y DELAY_MS

Prints "ready" once connected, waits for a line on standard input (the run
starts), sleeps DELAY_MS, moves the pointer to the screen point X, Y, presses
and releases the first button, and prints the monotonic clock (seconds) at
which it sent them. It then waits for its standard input to close before it
exits, so the interpreter's shutdown does not compete for the processor
while the program handles the click.
"""
import sys
import time

from Xlib import X, display
from Xlib.ext import xtest


def main():
    x, y, delay_ms = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
    dpy = display.Display()
    xtest.fake_input(dpy, X.MotionNotify, x=x, y=y)
    dpy.sync()
    print("ready", flush=True)
    sys.stdin.readline()
    time.sleep(delay_ms / 1000)
    # Read before sending, so a clicker that waits for its turn on a busy
    # machine adds to the time instead of hiding part of it.
    sent = time.monotonic()
    xtest.fake_input(dpy, X.ButtonPress, 1)
    xtest.fake_input(dpy, X.ButtonRelease, 1)
    dpy.sync()
    print(f"{sent:.6f}", flush=True)
    sys.stdin.read()


if __name__ == "__main__":
    main()
