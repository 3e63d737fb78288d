"""Starts the program, waits for its window "Brontel" and sends it a close request."""
import subprocess
import sys
import time

from Xlib import X, Xatom, display, protocol


def find_window(dpy, title):
    pending = [dpy.screen().root]
    while pending:
        window = pending.pop()
        try:
            name = window.get_full_property(dpy.intern_atom("_NET_WM_NAME"), dpy.intern_atom("UTF8_STRING"))
            if name is not None and name.value.decode("utf-8") == title and window.get_attributes().map_state == X.IsViewable:
                return window
            pending.extend(window.query_tree().children)
        except Exception:
            continue
    return None


def main():
    program = subprocess.Popen([sys.argv[1]])
    dpy = display.Display()
    window = None
    deadline = time.time() + 20
    while window is None and time.time() < deadline and program.poll() is None:
        time.sleep(0.2)
        window = find_window(dpy, "Brontel")
    if window is None:
        program.kill()
        sys.exit("the window \"Brontel\" did not appear")

    wm_protocols = dpy.intern_atom("WM_PROTOCOLS")
    delete = dpy.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(window=window, client_type=wm_protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event)
    dpy.flush()
    try:
        code = program.wait(timeout=10)
    except subprocess.TimeoutExpired:
        program.kill()
        sys.exit("the program did not end after its window was closed")
    if code != 0:
        sys.exit(f"the program ended with code {code}")
    print("window found and closed")


main()
