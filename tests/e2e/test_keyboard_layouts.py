"""The keyboard layout items switch the keyboard to the language they name,
as the X keyboard extension of the display reports it."""

import ctypes
import subprocess

import harness


class XkbState(ctypes.Structure):
    _fields_ = [("group", ctypes.c_ubyte), ("locked_group", ctypes.c_ubyte),
                ("base_group", ctypes.c_ushort), ("latched_group", ctypes.c_ushort),
                ("mods", ctypes.c_ubyte), ("base_mods", ctypes.c_ubyte),
                ("latched_mods", ctypes.c_ubyte), ("locked_mods", ctypes.c_ubyte),
                ("compat_state", ctypes.c_ubyte), ("grab_mods", ctypes.c_ubyte),
                ("compat_grab_mods", ctypes.c_ubyte), ("lookup_mods", ctypes.c_ubyte),
                ("compat_lookup_mods", ctypes.c_ubyte), ("ptr_buttons", ctypes.c_ushort)]


def keyboard_group(display):
    """The keyboard group now locked on `display`."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XkbGetState.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.POINTER(XkbState)]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise AssertionError("cannot open the display " + display)
    try:
        state = XkbState()
        x11.XkbGetState(connection, 0x100, ctypes.byref(state))  # the core keyboard
        return state.group
    finally:
        x11.XCloseDisplay(connection)


class KeyboardLayouts(harness.Journey):

    def layouts(self, names):
        subprocess.run(["setxkbmap", "-layout", names], env=self.desktop.env, check=True,
                       timeout=60)
        self.addCleanup(lambda: subprocess.run(["setxkbmap", "-layout", "us"],
                                               env=self.desktop.env, timeout=60))

    def test_each_item_switches_to_its_language(self):
        display = self.desktop.display
        self.layouts("ru,us")
        self.assertEqual(keyboard_group(display), 0)
        program = self.start()
        program.focus_editor()
        # "Английский язык" by its shortcut: English is the second group here.
        self.desktop.key("ctrl+alt+e")
        harness.wait_until(lambda: keyboard_group(display) == 1, "the English group")
        # "Русский язык" by the menu (its caption names Ctrl+Alt+R, which
        # belongs to "Разметка").
        program.menu("Дополнительно", "Переключить раскладку",
                     harness.contains_text("Русский язык"))
        harness.wait_until(lambda: keyboard_group(display) == 0, "the Russian group")
        self.desktop.key("ctrl+Delete")
        program.assert_exit_ok()


if __name__ == "__main__":
    harness.main()
