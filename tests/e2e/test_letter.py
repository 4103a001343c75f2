"""A short letter: a bold centred title and a bulleted list, saved as RTF
through the Save As dialog and opened again with its formatting."""

import re

import harness

TITLE = "Invitation"
ITEMS = ["tea", "cake", "music"]


def written(path):
    """The RTF file once a save has written it whole."""
    return harness.wait_value(lambda: harness.read_bytes(path),
                              lambda rtf: rtf and rtf.rstrip().endswith(b"}"),
                              "%s to be written" % path)


def paragraphs(rtf):
    """The RTF's paragraphs, each with the control words that shape it."""
    return re.split(r"\\par(?![a-z])", rtf.decode("latin-1"))


def paragraph_with(rtf, word):
    found = [p for p in paragraphs(rtf) if re.search(r"[ }]%s" % word, p)]
    assert len(found) == 1, "%r stands in %d paragraphs of the RTF" % (word, len(found))
    return found[0]


def list_number_format(rtf, paragraph):
    """The \\levelnfc of the list the paragraph is an item of (23 is a
    bullet), or None for a paragraph outside lists."""
    # The first paragraph holds the header too: only its own properties count.
    ls = re.search(r"\\ls(\d+)(?![0-9])", paragraph[paragraph.rfind("\\pard"):])
    if not ls:
        return None
    text = rtf.decode("latin-1")
    override = re.search(r"\{\\listoverride\\listid(-?\d+)[^{}]*\\ls%s(?![0-9])" % ls.group(1),
                         text)
    assert override, "list %s is not in the override table" % ls.group(1)
    end = text.index("\\listid%s}" % override.group(1))
    begin = text.rindex("{\\list\\listtemplateid", 0, end)
    return int(re.search(r"\\levelnfc(\d+)", text[begin:end]).group(1))


def bold_at(paragraph, word):
    """Whether the last bold switch before `word` turned bold on."""
    # An item's mark group has a look of its own, which ends with the group.
    before = re.sub(r"\{\\listtext[^{}]*\}", "", paragraph[:paragraph.index(word)])
    switches = re.findall(r"\\(b0?|plain)(?![a-z0-9])", before)
    return bool(switches) and switches[-1] == "b"


def attributes_at(editor, offset):
    attributes, _, _ = editor.queryText().getAttributeRun(offset, True)
    return set(attributes)


class Letter(harness.Journey):

    def check_rtf(self, rtf):
        self.assertTrue(rtf.startswith(b"{\\rtf1"), rtf[:40])
        title = paragraph_with(rtf, TITLE)
        self.assertRegex(title, r"\\qc(?![a-z])", "the title is not centred")
        self.assertTrue(bold_at(title, TITLE), "the title is not bold:\n" + title)
        self.assertIsNone(list_number_format(rtf, title), "the title is a list item")
        for item in ITEMS:
            paragraph = paragraph_with(rtf, item)
            self.assertEqual(list_number_format(rtf, paragraph), 23,
                             "%r is not a bulleted item" % item)
            # The mark readers without lists show instead.
            self.assertRegex(paragraph, r"\{\\listtext\\plain\\f\d+[^ ]* \\'b7\\tab\}")
            self.assertNotRegex(paragraph, r"\\qc(?![a-z])")
            self.assertFalse(bold_at(paragraph, item), "%r is bold" % item)

    def check_editor(self, program):
        editor = program.wait_text("\n".join([TITLE] + ITEMS))
        title = attributes_at(editor, 0)
        self.assertIn("weight:bold", title)
        self.assertIn("justification:center", title)
        item = attributes_at(editor, len(TITLE) + 1)
        self.assertNotIn("weight:bold", item)
        self.assertIn("justification:left", item)

    def test_write_save_as_rtf_and_reopen(self):
        path = self.path("letter.rtf")
        program = self.start()
        editor = program.focus_editor()
        self.desktop.type(TITLE)
        self.desktop.key("shift+Home")

        program.make_bold(editor)
        program.menu("Форматирование", "Выровнять текст", "По центру")
        harness.wait_until(lambda: "justification:center" in attributes_at(editor, 0),
                           "a centred title")

        self.desktop.key("End", "Return")
        program.menu("Форматирование", "Стиль шрифта", "Обычный")
        program.menu("Форматирование", "Выровнять текст", "По левому краю")
        program.menu("Вставка", "Маркер", "Включить маркеры")
        self.desktop.type_lines(*ITEMS)
        self.check_editor(program)

        program.menu("Файл", "Сохранить как...")
        program.choose_file("Сохранить файл", path)
        self.check_rtf(written(path))
        self.desktop.key("ctrl+Delete")
        program.assert_exit_ok()

        # Opened again, the letter reads as it was written, and saving it
        # unchanged writes the same formatting back.
        program = self.start(path, name="velto-reopened")
        self.check_editor(program)
        before = harness.read_bytes(path)
        harness.write_bytes(path, b"")  # so that only a save can fill it again
        # Another program's change: the unchanged sheet is offered the file
        # again, and the save asks before writing over it.
        program.answer("Загрузить его заново?", "Нет")
        program.activate()
        self.desktop.key("ctrl+s")
        program.answer("изменён другой программой", "Да")
        self.assertEqual(written(path), before)
        self.desktop.key("ctrl+Delete")
        program.assert_exit_ok()


if __name__ == "__main__":
    harness.main()
