"""Every way out of the program ends it cleanly: the menu item, the toolbar
button, the window manager's Alt+F4 and the Ctrl+Del shortcut."""

import os

import harness


class ExitPaths(harness.Journey):

    def test_each_exit_path_ends_with_status_zero(self):
        recent = os.path.join(self.desktop.data, "Velto", "menu.dat")
        paths = {
            "menu Файл → Выход": lambda p: p.menu("Файл", "Выход"),
            "toolbar button Выход": lambda p: p.press("Выход"),
            "Alt+F4": lambda p: self.desktop.key("alt+F4"),
            "Ctrl+Del": lambda p: self.desktop.key("ctrl+Delete"),
        }
        for name, leave in paths.items():
            with self.subTest(exit=name):
                if os.path.exists(recent):
                    os.remove(recent)
                program = self.start(name="velto-" + name.split()[0].lower())
                program.activate()
                leave(program)
                program.assert_exit_ok()
                # The close steps ran: the recent list is written at every close.
                self.assertTrue(os.path.exists(recent), "no %s after the exit" % recent)


if __name__ == "__main__":
    harness.main()
