"""A FIFO where the settings file belongs: the program neither hangs on it nor
writes over it. The user is told once, the FIFO is moved aside untouched, the
program runs on defaults, and the next start is an ordinary one."""

import glob
import os
import stat

import harness


class HostileSettings(harness.Journey):
    # Nothing is stored before the FIFO: the program meets it at what would
    # be its first start, and the defaults open the tips.
    tips_at_start = True

    def test_fifo_in_place_of_the_settings_file(self):
        folder = os.path.join(self.profile.config, "Velto")
        os.makedirs(folder, exist_ok=True)
        store = os.path.join(folder, "registry.reg")
        os.mkfifo(store)

        program = self.start(wait_window=False)
        program.answer("не прочитан")
        program.window = program.main_window()
        program.close_tips()
        aside = glob.glob(store + ".refused-*")
        self.assertEqual(len(aside), 1, "the FIFO was not moved aside: %r" % os.listdir(folder))
        self.assertTrue(stat.S_ISFIFO(os.lstat(aside[0]).st_mode), "what was moved aside "
                        "is no longer the FIFO")
        # The program works on: its editor takes what is typed.
        program.activate()
        program.focus_editor()
        self.desktop.type("ok")
        program.wait_text("ok")
        program.kill()
        program.wait_exit()

        # No notice again, no lock left behind: the window comes up at once.
        program = self.start(name="velto-again")
        self.assertIsNone(harness.find_now(program.app(), pred=lambda a: harness.role_of(a)
                                           == harness.pyatspi.ROLE_ALERT))
        # The tips were closed with their box unticked, so they open again.
        program.close_tips()
        program.activate()
        self.desktop.key("ctrl+Delete")
        program.assert_exit_ok()
        self.assertEqual(glob.glob(store + ".refused-*"), aside)
        if os.path.lexists(store):
            self.assertTrue(stat.S_ISREG(os.lstat(store).st_mode))


if __name__ == "__main__":
    harness.main()
