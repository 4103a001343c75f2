"""A LibreOffice RTF with a bulleted and a numbered list, each bullet's label
written in a double-byte font of its own, opened from the command line: the
items show their own texts, and after Ctrl+S LibreOffice shows Velto's copy
with the same marks and texts as the file it wrote."""

import os
import subprocess
import tempfile

import harness

ORIGINAL = (
    b"{\\rtf1\\ansi\\deff0\\adeflang1025\n"
    b"{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Liberation Serif;}"
    b"{\\f2\\fnil\\fprq2\\fcharset128 MS Mincho;}}\n"
    b"{\\*\\listtable{\\list\\listtemplateid1\n"
    b"{\\listlevel\\levelnfc23\\leveljc0\\levelstartat1\\levelfollow0{\\leveltext \\'01\\u8226 ?;}"
    b"{\\levelnumbers;}\\f2\\fi-283\\li709}\\listid1}\n"
    b"{\\list\\listtemplateid2\n"
    b"{\\listlevel\\levelnfc0\\leveljc0\\levelstartat1\\levelfollow0{\\leveltext \\'02\\'00.;}"
    b"{\\levelnumbers\\'01;}\\fi-283\\li709}\\listid2}}\n"
    b"{\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}"
    b"{\\listoverride\\listid2\\listoverridecount0\\ls2}}\n"
    b"\\pard\\plain \\s0\\f0\\fs24 Before\n"
    + b"".join(
        b"\\par \\pard\\plain \\s0\\f0\\fs24{\\listtext\\pard\\plain \\hich\\af2\\dbch\\af2"
        b"\\loch\\f2 \\'96\\tab}\\ilvl0\\ls1 \\li709\\ri0\\lin709\\rin0\\fi-283\\ql\\ltrpar"
        b"{\\loch " + item + b"}\n" for item in (b"first", b"second", b"third"))
    + b"\\par \\pard\\plain \\s0\\f0\\fs24 Middle\n"
    + b"".join(
        b"\\par \\pard\\plain \\s0\\f0\\fs24{\\listtext\\pard\\plain  " + number
        + b".\\tab}\\ilvl0\\ls2 \\li709\\ri0\\lin709\\rin0\\fi-283\\ql\\ltrpar{\\loch " + item
        + b"}\n" for number, item in ((b"1", b"one"), (b"2", b"two")))
    + b"\\par \\pard\\plain \\s0\\f0\\fs24 After\\par}\n")

TEXT = "Before\nfirst\nsecond\nthird\nMiddle\none\ntwo\nAfter"
SHOWN = ["Before", "• first", "• second", "• third", "Middle", "1. one", "2. two", "After"]


def libreoffice_lines(path):
    """The lines LibreOffice shows of an RTF file, without their indentation.
    A profile and home of its own keep it from an instance the user runs."""
    with tempfile.TemporaryDirectory(prefix="velto-e2e-soffice-") as folder:
        env = dict(os.environ, HOME=os.path.join(folder, "home"))
        subprocess.run(["soffice", "-env:UserInstallation=file://" + os.path.join(folder, "profile"),
                        "--headless", "--convert-to", "txt:Text (encoded):UTF8",
                        "--outdir", folder, path],
                       env=env, capture_output=True, timeout=60, check=True)
        name = os.path.splitext(os.path.basename(path))[0] + ".txt"
        text = harness.read_bytes(os.path.join(folder, name)).decode("utf-8-sig")
    return [line.strip() for line in text.rstrip("\n").split("\n")]


class ListLabels(harness.Journey):

    def test_open_save_and_read_in_libreoffice(self):
        path = self.path("lists.rtf")
        harness.write_bytes(path, ORIGINAL)
        self.assertEqual(libreoffice_lines(path), SHOWN)

        program = self.start(path)
        program.wait_text(TEXT, what="the items' texts without their labels")
        harness.write_bytes(path, b"")  # so that only the save can fill it again
        # Another program's change: the unchanged sheet is offered the file
        # again, and the save asks before writing over it.
        program.answer("Загрузить его заново?", "Нет")
        program.activate()
        self.desktop.key("ctrl+s")
        program.answer("изменён другой программой", "Да")
        harness.wait_value(lambda: harness.read_bytes(path),
                           lambda rtf: rtf and rtf.rstrip().endswith(b"}"), "the saved file")
        self.desktop.key("ctrl+Delete")
        program.assert_exit_ok()

        self.assertEqual(libreoffice_lines(path), SHOWN)


if __name__ == "__main__":
    harness.main()
