"""Starts the program, waits for its window "Brontel" and sends it a close request.

With --window-manager, starts that window manager first, checks that the
window's outer frame is centred on the screen, and that the burn-in window
stays above the main window when the user clicks the main window."""
import argparse
import subprocess
import sys
import time

from Xlib import X, XK, display, protocol
from Xlib.ext import xtest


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


def wait_for(what, find, timeout=10):
    deadline = time.time() + timeout
    while time.time() < deadline:
        found = find()
        if found:
            return found
        time.sleep(0.1)
    sys.exit(f"{what} did not happen")


def click(dpy, window, x, y):
    origin = dpy.screen().root.translate_coords(window, x, y)
    xtest.fake_input(dpy, X.MotionNotify, x=origin.x, y=origin.y)
    xtest.fake_input(dpy, X.ButtonPress, 1)
    xtest.fake_input(dpy, X.ButtonRelease, 1)
    dpy.sync()


def press(dpy, key):
    code = dpy.keysym_to_keycode(XK.string_to_keysym(key))
    xtest.fake_input(dpy, X.KeyPress, code)
    xtest.fake_input(dpy, X.KeyRelease, code)
    dpy.sync()


def stacking(dpy):
    """The managed windows, bottom to top."""
    prop = dpy.screen().root.get_full_property(dpy.intern_atom("_NET_CLIENT_LIST_STACKING"), X.AnyPropertyType)
    return list(prop.value) if prop else []


def close(dpy, window):
    wm_protocols = dpy.intern_atom("WM_PROTOCOLS")
    delete = dpy.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(window=window, client_type=wm_protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event)
    dpy.flush()


def check_burn_in_stays_above(dpy, main_window):
    """The burn-in window holds the main window disabled and is the only way to
    stop the burn-in: a click on the main window must not bury it."""
    empty_spot = (600, 40)  # right of the repetitions box, above the results
    click(dpy, main_window, *empty_spot)
    wait_for("focus on the main window", lambda: dpy.get_input_focus().focus == main_window)
    # The burn-in has no visible button: Tab from "Очистить" (the 8th stop from
    # "Запустить тесты", which has the focus), then Space.
    for _ in range(8):
        press(dpy, "Tab")
    press(dpy, "space")
    burn = wait_for('the window "Разогрев"', lambda: find_window(dpy, "Разогрев"))
    try:
        time.sleep(0.5)
        click(dpy, main_window, *empty_spot)
        time.sleep(0.5)
        order = stacking(dpy)
        if order.index(burn.id) < order.index(main_window.id):
            sys.exit("a click on the main window raised it over the burn-in window")
        print("burn-in window stays above the main window")
    finally:
        close(dpy, burn)  # acts as "Остановить"
    wait_for("the end of the burn-in", lambda: find_window(dpy, "Разогрев") is None)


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
            check_burn_in_stays_above(dpy, window)

        close(dpy, window)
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
