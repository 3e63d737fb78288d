"""Starts the program, waits for its window "Brontel" and sends it a close request.

With --window-manager, starts that window manager first, checks that the
window's outer frame is centred on the screen, that the burn-in window stays
above the main window when the user clicks the main window, that each window
asks for its own title-bar buttons and the window manager offers no others,
and that a plain message is centred by its frame."""
import argparse
import subprocess
import sys
import time

from Xlib import X, XK, display, protocol
from Xlib.ext import xtest


def find_window(dpy, title, other_than=()):
    pending = [dpy.screen().root]
    while pending:
        window = pending.pop()
        try:
            name = window.get_full_property(dpy.intern_atom("_NET_WM_NAME"), dpy.intern_atom("UTF8_STRING"))
            if name is not None and name.value.decode("utf-8") == title and window.id not in other_than:
                attributes = window.get_attributes()
                # Qt's menus are override-redirect windows named after the program.
                if attributes.map_state == X.IsViewable and not attributes.override_redirect:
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


def check_centred(dpy, window, what="the main window"):
    placement = None
    deadline = time.time() + 10
    while time.time() < deadline:
        placement = frame_placement(dpy, window)
        if placement is not None and placement[:2] == placement[2:]:
            print(f"{what}: frame at {placement[0]},{placement[1]}, centred")
            return
        time.sleep(0.2)
    sys.exit(f"{what}: the frame is not centred: (left, top, expected left, expected top) = {placement}")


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


# Bits of the Motif window manager hints.
MWM_HINTS_FUNCTIONS, MWM_HINTS_DECORATIONS = 1, 2
MWM_FUNC_RESIZE, MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 2, 8, 16, 32
MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 32, 64


def asked_buttons(dpy, window):
    """What the window asks of the window manager, from its Motif hints."""
    hints = window.get_full_property(dpy.intern_atom("_MOTIF_WM_HINTS"), X.AnyPropertyType)
    if hints is None or len(hints.value) < 3:
        return None
    flags, functions, decorations = hints.value[:3]
    if flags & (MWM_HINTS_FUNCTIONS | MWM_HINTS_DECORATIONS) != MWM_HINTS_FUNCTIONS | MWM_HINTS_DECORATIONS:
        return None
    return {"minimise": bool(functions & MWM_FUNC_MINIMIZE) and bool(decorations & MWM_DECOR_MINIMIZE),
            "maximise": bool(functions & MWM_FUNC_MAXIMIZE) or bool(decorations & MWM_DECOR_MAXIMIZE),
            "resize": bool(functions & MWM_FUNC_RESIZE),
            "close": bool(functions & MWM_FUNC_CLOSE)}


def offered_buttons(dpy, window):
    """What the window manager offers on the window, from its allowed actions.
    openbox draws a close button on every titled window whatever it is told."""
    prop = window.get_full_property(dpy.intern_atom("_NET_WM_ALLOWED_ACTIONS"), X.AnyPropertyType)
    actions = {dpy.get_atom_name(a) for a in prop.value} if prop else set()
    return {"minimise": "_NET_WM_ACTION_MINIMIZE" in actions,
            "maximise": bool(actions & {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"}),
            "resize": "_NET_WM_ACTION_RESIZE" in actions}


def check_title_buttons(dpy, window, what, minimise, close_box):
    """The window asks for these buttons, no maximise and no resizing, and the
    window manager offers minimise, maximise and resizing only as asked."""
    wanted = {"minimise": minimise, "maximise": False, "resize": False, "close": close_box}
    asked = offered = None
    deadline = time.time() + 5
    while time.time() < deadline:
        asked, offered = asked_buttons(dpy, window), offered_buttons(dpy, window)
        if asked == wanted and all(offered[k] == wanted[k] for k in offered):
            buttons = " and ".join(name for name in ("minimise", "close") if wanted[name]) or "no button"
            offers = "minimise, no maximise" if minimise else "no minimise or maximise"
            print(f"{what}: asks for {buttons}; offered {offers}")
            return
        time.sleep(0.2)
    sys.exit(f"{what}: wanted {wanted}, the window asks for {asked}, the window manager offers {offered}")


def menu_height(main_window):
    return main_window.get_geometry().height - 307


def program_menu(dpy, main_window, item):
    """Picks the item-th command (from 1, separators not counted) of the menu "Программа"."""
    click(dpy, main_window, 30, menu_height(main_window) // 2)
    time.sleep(0.3)
    for _ in range(item):
        press(dpy, "Down")
    press(dpy, "Return")


def client_click(dpy, main_window, x, y):
    """A click at a place of the main window's client area, below its menu."""
    click(dpy, main_window, x, y + menu_height(main_window))


def clear_and_run(dpy, main_window):
    """"Очистить", then "Запустить тесты": the error window. With no pause
    between them the first click was seen lost on a busy machine."""
    client_click(dpy, main_window, 164, 172)
    time.sleep(0.5)
    client_click(dpy, main_window, 116, 248)


def check_windows_title_buttons(dpy, main_window):
    """Only the buttons of the windows' table: the main window minimise and
    close, the add and restore windows close, the error and report windows none
    (openbox still draws a close button on those, as on every titled window)."""
    check_title_buttons(dpy, main_window, "the main window", minimise=True, close_box=True)
    windows = [  # caption, open it, minimise, close
        ("Добавить результат", lambda: client_click(dpy, main_window, 252, 131), False, True),
        ("Brontel", lambda: program_menu(dpy, main_window, 4), False, True),  # restore
        ("Отчет", lambda: client_click(dpy, main_window, 600, 276), False, False),
        ("Ошибка!", lambda: clear_and_run(dpy, main_window), False, False),
    ]
    for caption, open_it, minimise, close_box in windows:
        # The window before has hidden: the focus is back on the main window.
        wait_for("focus on the main window", lambda: dpy.get_input_focus().focus == main_window)
        open_it()
        window = wait_for(f'the window "{caption}"', lambda: find_window(dpy, caption, other_than={main_window.id}))
        check_title_buttons(dpy, window, f'the window "{caption}"', minimise, close_box)
        close(dpy, window)  # every one of them hides on a close request
        wait_for(f'the window "{caption}" to hide', lambda: find_window(dpy, caption, {main_window.id}) is None)


def check_plain_message_centred(dpy, main_window):
    """The add window refuses an empty name with a plain message."""
    wait_for("focus on the main window", lambda: dpy.get_input_focus().focus == main_window)
    client_click(dpy, main_window, 252, 131)
    add = wait_for('the window "Добавить результат"', lambda: find_window(dpy, "Добавить результат"))
    click(dpy, add, 205, 122)  # "Добавить"
    box = wait_for("the plain message", lambda: find_window(dpy, "Brontel", other_than={main_window.id}))
    check_centred(dpy, box, "the plain message")
    check_title_buttons(dpy, box, "the plain message", minimise=False, close_box=True)
    press(dpy, "Return")  # its OK
    wait_for("the plain message to close", lambda: find_window(dpy, "Brontel", {main_window.id}) is None)
    close(dpy, add)
    wait_for('the window "Добавить результат" to hide', lambda: find_window(dpy, "Добавить результат") is None)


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
            check_windows_title_buttons(dpy, window)
            check_plain_message_centred(dpy, window)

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


if __name__ == "__main__":
    main()
