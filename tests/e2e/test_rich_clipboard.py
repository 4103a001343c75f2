"""Copying formatted text offers it as RTF to other programs, and RTF that
another program offers is pasted with its formatting and saved with it."""

import re
import subprocess
import time

import harness

WORD = "Greeting"
# RTF as the program itself writes it: an italic word in red, then plain.
OFFERED = (b"{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 Arial;}}"
           b"{\\colortbl ;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}\r\n"
           b"\\pard\\ql\\plain\\f0\\fs20\\i\\cf2 Pasted\\plain\\f0\\fs20\\cf1  words\\par\r\n}\r\n")


def clipboard(desktop, target):
    """What the clipboard offers as `target`, as another program reads it."""
    result = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", target],
                            env=desktop.env, capture_output=True, timeout=30)
    return result.stdout if result.returncode == 0 else b""


def written(path):
    return harness.wait_value(lambda: harness.read_bytes(path),
                              lambda rtf: rtf and rtf.rstrip().endswith(b"}"),
                              "%s to be written" % path)


def look_before(rtf, word):
    """The control words in force where `word` starts: those after the last
    \\plain before it."""
    text = rtf.decode("latin-1")
    before = text[:text.index(word)]
    return before[before.rindex("\\plain"):]


class RichClipboard(harness.Journey):

    def test_copy_offers_rtf(self):
        program = self.start()
        editor = program.focus_editor()
        self.desktop.type(WORD)
        program.wait_text(WORD, editor)
        self.desktop.key("shift+Home")
        program.make_bold(editor)
        program.activate()
        self.desktop.key("ctrl+c")
        rtf = harness.wait_value(lambda: clipboard(self.desktop, "text/rtf"),
                                 lambda data: WORD.encode() in data, "RTF on the clipboard")
        self.assertTrue(rtf.startswith(b"{\\rtf1"), rtf[:40])
        self.assertRegex(look_before(rtf, WORD), r"\\b(?![a-z0-9])")
        self.assertEqual(clipboard(self.desktop, "text/plain").decode(), WORD)
        self.desktop.key("ctrl+Delete")
        program.answer("Сохранить документ?", "Нет")
        program.assert_exit_ok()

    def test_paste_rtf_and_save(self):
        path = self.path("pasted.rtf")
        program = self.start()
        editor = program.focus_editor()
        # Another program owns the clipboard, offering RTF and plain text.
        owner = subprocess.Popen(["xclip", "-i", "-selection", "clipboard", "-t", "text/rtf",
                                  "-quiet"],
                                 env=self.desktop.env, stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        owner.stdin.write(OFFERED)
        owner.stdin.close()
        harness.wait_until(lambda: b"Pasted" in clipboard(self.desktop, "text/rtf"),
                           "the other program's RTF on the clipboard")
        program.activate()
        self.desktop.key("ctrl+v")
        program.wait_text("Pasted words", editor)
        attributes = set(editor.queryText().getAttributeRun(0, True)[0])
        self.assertIn("style:italic", attributes)
        owner.kill()
        owner.wait(timeout=30)

        program.menu("Файл", "Сохранить как...")
        program.choose_file("Сохранить файл", path)
        rtf = written(path)
        look = look_before(rtf, "Pasted")
        self.assertRegex(look, r"\\i(?![a-z0-9])")
        red = re.search(r"\\cf(\d+)", look)
        self.assertTrue(red, look)
        colours = re.search(rb"\{\\colortbl ;([^}]*)\}", rtf).group(1).split(b";")
        self.assertEqual(colours[int(red.group(1)) - 1], b"\\red255\\green0\\blue0")
        self.assertNotRegex(look_before(rtf, "words"), r"\\i(?![a-z0-9])")
        self.desktop.key("ctrl+Delete")
        program.assert_exit_ok()


if __name__ == "__main__":
    harness.main()
