"""Starts the program, waits for its window "Brontel" and sends it a close request.

With --window-manager, starts that window manager first and checks that the
window's outer frame is centred on the screen."""
import argparse
import subprocess
import sys
import time

from Xlib import X, display, protocol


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


def frame_placement(dpy, window):
    """(frame left, frame top, expected left, expected top), or None before the frame is known."""
    extents = window.get_full_property(dpy.intern_atom("_NET_FRAME_EXTENTS"), X.AnyPropertyType)
    if extents is None:
        return None
    left, right, top, bottom = extents.value
    root = dpy.screen().root
    origin = root.translate_coords(window, 0, 0)
    size = window.get_geometry()
    screen = root.get_geometry()
    outer_w = size.width + left + right
    outer_h = size.height + top + bottom
    return (origin.x - left, origin.y - top,
            max(0, (screen.width - outer_w) // 2), max(0, (screen.height - outer_h) // 2))


def check_centred(dpy, window):
    placement = None
    deadline = time.time() + 10
    while time.time() < deadline:
        placement = frame_placement(dpy, window)
        if placement is not None and placement[:2] == placement[2:]:
            print(f"frame at {placement[0]},{placement[1]}: centred")
            return
        time.sleep(0.2)
    sys.exit(f"the frame is not centred: (left, top, expected left, expected top) = {placement}")


def wait_for_window_manager():
    """A window mapped before the manager runs gets its frame only later."""
    dpy = display.Display()
    check = dpy.intern_atom("_NET_SUPPORTING_WM_CHECK")
    deadline = time.time() + 20
    while dpy.screen().root.get_full_property(check, X.AnyPropertyType) is None:
        if time.time() > deadline:
            sys.exit("the window manager did not start")
        time.sleep(0.1)
    dpy.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--window-manager")
    parser.add_argument("program")
    args = parser.parse_args()

    manager = subprocess.Popen([args.window_manager]) if args.window_manager else None
    if manager:
        wait_for_window_manager()
    program = subprocess.Popen([args.program])
    try:
        dpy = display.Display()
        window = None
        deadline = time.time() + 20
        while window is None and time.time() < deadline and program.poll() is None:
            time.sleep(0.2)
            window = find_window(dpy, "Brontel")
        if window is None:
            sys.exit("the window \"Brontel\" did not appear")
        if manager:
            check_centred(dpy, window)

        wm_protocols = dpy.intern_atom("WM_PROTOCOLS")
        delete = dpy.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=window, client_type=wm_protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event)
        dpy.flush()
        try:
            code = program.wait(timeout=10)
        except subprocess.TimeoutExpired:
            sys.exit("the program did not end after its window was closed")
        if code != 0:
            sys.exit(f"the program ended with code {code}")
        print("window found and closed")
    finally:
        if program.poll() is None:
            program.kill()
        if manager:
            manager.kill()


main()
