"""The tips at a first start: the window opens by itself with one of its
first tips, the stack of next buttons walks on, and "Не показывать при
запуске" ticked is stored when the window closes, so that the next start
opens no tips, while "Советы" (F2) still does, with the box ticked."""

import re

import harness

at = None  # pyatspi, once the desktop runs

TIPS = "Советы"
BOX = "Не показывать при запуске"
# The labels of the tips one of which is shown at start.
FIRST_LABELS = {"Совет 18/26", "Совет 19/26", "Совет 20/26", "Совет 21/26", "Совет 22/26",
                "Совет 1/26", "Совет 2/26"}
TOP_TIP = "Вы можете отключить Советы при каждом запуске программы!"
SOV = re.compile(r'\[HKEY_CURRENT_USER\\Velto\\sov\][^\[]*"Check1"="1"')


class Tips(harness.Journey):
    tips_at_start = True

    def setUp(self):
        super().setUp()
        global at
        at = harness.pyatspi

    def stored(self):
        try:
            return harness.read_bytes(self.profile.settings).decode("utf-8-sig")
        except FileNotFoundError:
            return ""

    def parts(self, tips):
        label = harness.find(tips, at.ROLE_LABEL, lambda name: name.startswith("Совет "),
                             what="the tip's number")
        memo = harness.find(tips, at.ROLE_TEXT, "Текст совета", what="the tip's text")
        return label, memo

    def test_tips_at_first_start_and_not_after_turning_them_off(self):
        program = self.start()
        tips = program.tips()
        label, memo = self.parts(tips)
        first = harness.name_of(label)
        self.assertIn(first, FIRST_LABELS)
        self.assertTrue(harness.text_of(memo), "no tip is shown at start")

        # The top of the stack shows its tip and keeps the number.
        program.press("Следующий---->", tips)
        harness.wait_value(lambda: harness.text_of(memo), lambda text: text == TOP_TIP,
                           "the top tip")
        self.assertEqual(harness.name_of(label), first)
        # The button below it comes up and shows the next tip, on two lines.
        program.press("Следующий совет", tips)
        harness.wait_value(lambda: harness.name_of(label), lambda name: name == "Совет 15/26",
                           "the second tip's number")
        self.assertEqual(harness.text_of(memo).split("\n")[1],
                         "Вы можете загрузить не только оффициальную,но и BETA версию Velto.")

        box = harness.find(tips, at.ROLE_CHECK_BOX, BOX)
        program.click(box)
        harness.wait_until(lambda: harness.has_state(box, at.STATE_CHECKED), "the box ticked")
        self.assertNotRegex(self.stored(), SOV)  # stored at the close, not before
        program.press("Закрыть", tips)
        harness.wait_closed(tips, "the tips window")
        harness.wait_until(lambda: SOV.search(self.stored()), "the box stored")
        program.activate()
        self.desktop.key("ctrl+Delete")
        program.assert_exit_ok()

        program = self.start(name="velto-again")
        program.editor()  # the window is up: tips would have opened before it
        self.assertIsNone(harness.find_now(
            program.app(), name=TIPS, pred=lambda a: harness.role_of(a) in harness.WINDOW_ROLES))
        program.activate()
        self.desktop.key("F2")
        tips = program.tips()
        self.assertTrue(harness.has_state(harness.find(tips, at.ROLE_CHECK_BOX, BOX),
                                          at.STATE_CHECKED))
        self.assertIn(harness.name_of(self.parts(tips)[0]), FIRST_LABELS)
        program.close_tips()
        program.activate()
        self.desktop.key("ctrl+Delete")
        program.assert_exit_ok()
        self.assertRegex(self.stored(), SOV)


if __name__ == "__main__":
    harness.main()
