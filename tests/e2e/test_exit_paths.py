"""Every way out of the program ends it cleanly: the menu item, the toolbar
button, the window manager's Alt+F4, the Ctrl+Del shortcut, and the menu
reached by the keyboard alone (F10, the menu's access key)."""

import os

import harness


class ExitPaths(harness.Journey):

    def leave_by_keyboard(self, program, *opening_keys):
        """Opens the Файл menu with `opening_keys`, then picks its last item,
        Выход."""
        self.desktop.key(*opening_keys)
        harness.find(program.window, harness.pyatspi.ROLE_MENU_ITEM, "Выход",
                     what="the Файл menu open")
        self.desktop.key("Up", "Return")

    def leave_by_access_key(self, program):
        binding = program.access_key("Файл")
        self.assertRegex(binding, r"^Alt\+\w$", "Файл has no access key")
        self.leave_by_keyboard(program, harness.access_key_keys(binding))

    def test_each_exit_path_ends_with_status_zero(self):
        recent = os.path.join(self.profile.data, "Velto", "menu.dat")
        paths = {
            "menu Файл → Выход": lambda p: p.menu("Файл", "Выход"),
            "toolbar button Выход": lambda p: p.press("Выход"),
            "Alt+F4": lambda p: self.desktop.key("alt+F4"),
            "Ctrl+Del": lambda p: self.desktop.key("ctrl+Delete"),
            "F10, Up, Enter": lambda p: self.leave_by_keyboard(p, "F10"),
            "access key of Файл, Up, Enter": self.leave_by_access_key,
        }
        for number, (name, leave) in enumerate(paths.items(), 1):
            with self.subTest(exit=name):
                if os.path.exists(recent):
                    os.remove(recent)
                program = self.start(name="velto-exit-%d" % number)
                program.activate()
                leave(program)
                program.assert_exit_ok()
                # The close steps ran: the recent list is written at every close.
                self.assertTrue(os.path.exists(recent), "no %s after the exit" % recent)


if __name__ == "__main__":
    harness.main()
