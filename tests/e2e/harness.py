"""The machinery shared by the end-to-end tests.

Each test process gets a desktop of its own: a virtual X display, a window
manager (Alt+F4 and window activation are its job, as on a real desktop), a
private session bus and the accessibility bus behind it, and fresh home and
XDG folders. The program runs there as a user starts it, is driven by real
key and mouse events (xdotool) and is watched the way a screen reader sees it
(AT-SPI through pyatspi) and through the files it writes.

Everything waits with a deadline and polls; nothing sleeps for a fixed time.
When a journey fails, a screenshot of the display and the program's error
output are left in the test's folder and their paths are printed.
"""

import atexit
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

# Generous: the machine that runs the suite may be busy building.
TIMEOUT = float(os.environ.get("VELTO_E2E_TIMEOUT", "30"))
EXIT_TIMEOUT = 30.0
SCREEN = "1280x1024x24"

CP1251 = "cp1251"

WINDOW_ROLES = ()  # filled in once pyatspi is loaded


TRACE = bool(os.environ.get("VELTO_E2E_TRACE"))
_STARTED = time.monotonic()


def trace(message):
    """With VELTO_E2E_TRACE set, every step is logged with its time."""
    if TRACE:
        sys.stderr.write("[%7.2f] %s\n" % (time.monotonic() - _STARTED, message))


class Timeout(AssertionError):
    pass


def wait_until(predicate, what, timeout=TIMEOUT):
    """Polls `predicate` until it returns a true value, which it returns."""
    deadline = time.monotonic() + timeout
    interval = 0.03
    while True:
        value = predicate()
        if value:
            trace("reached: " + what)
            return value
        if time.monotonic() >= deadline:
            raise Timeout("%s: not reached within %.0f s" % (what, timeout))
        time.sleep(interval)
        interval = min(interval * 1.5, 0.3)


def wait_value(read, accept, what, timeout=TIMEOUT, show=repr):
    """Polls `read()` until `accept` takes its value, which it returns; a
    timeout reports the last value read."""
    last = [None]

    def accepted():
        last[0] = _safe(read)
        return accept(last[0])

    try:
        wait_until(accepted, what, timeout)
    except Timeout as e:
        raise Timeout("%s; last seen: %s" % (e, show(last[0]))) from None
    return last[0]


def wait_closed(acc, what):
    wait_until(lambda: not is_showing(acc), what + " to close")


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def write_bytes(path, data):
    with open(path, "wb") as f:
        f.write(data)


# The stored box "Не показывать при запуске" of the tips window: the
# program opens its tips at every start unless it is ticked, and a journey
# that is not about the tips meets the program without them.
NO_TIPS_AT_START = {"sov": {"Check1": "1"}}


def registry_text(sections, tips_at_start=False):
    """The settings store's file: {"setup": {"Check1": "1"}} becomes the
    registry editor's text with one key per section. Unless `tips_at_start`
    or `sections` says otherwise, the tips stay closed at start."""
    if not tips_at_start and "sov" not in sections:
        sections = dict(sections, **NO_TIPS_AT_START)
    lines = ["Windows Registry Editor Version 5.00", ""]
    for section, values in sections.items():
        lines.append("[HKEY_CURRENT_USER\\Velto\\%s]" % section)
        for name, text in values.items():
            escaped = text.replace("\\", "\\\\").replace('"', '\\"')
            lines.append('"%s"="%s"' % (name, escaped))
        lines.append("")
    return "\r\n".join(lines).encode("utf-8")


def _read_line(fd, what, timeout=TIMEOUT):
    """Reads one line a child writes to the pipe `fd`."""
    data = b""
    deadline = time.monotonic() + timeout
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise Timeout("%s did not answer within %.0f s" % (what, timeout))
        chunk = os.read(fd, 256)
        if not chunk:
            raise AssertionError("%s ended before it answered" % what)
        data += chunk
    return data.decode().strip()


class Profile:
    """Fresh home and XDG folders: the program's whole world of its own. Its
    settings store holds only the box that keeps the tips closed at start,
    unless `tips_at_start`: then it holds nothing, as at a first start."""

    def __init__(self, folder, tips_at_start=False):
        self.home = os.path.join(folder, "home")
        self.config = os.path.join(self.home, ".config")
        self.data = os.path.join(self.home, ".local", "share")
        self.cache = os.path.join(self.home, ".cache")
        self.runtime = os.path.join(folder, "runtime")
        for path in (self.config, self.data, self.cache):
            os.makedirs(path, exist_ok=True)
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)
        self.settings = os.path.join(self.config, "Velto", "registry.reg")
        if not tips_at_start:
            self.write_settings({})

    def write_settings(self, sections, tips_at_start=False):
        """Replaces the settings store by `sections` (see registry_text)."""
        os.makedirs(os.path.dirname(self.settings), exist_ok=True)
        write_bytes(self.settings, registry_text(sections, tips_at_start))

    def environment(self):
        return {
            "HOME": self.home,
            "XDG_CONFIG_HOME": self.config,
            "XDG_DATA_HOME": self.data,
            "XDG_CACHE_HOME": self.cache,
            "XDG_RUNTIME_DIR": self.runtime,
        }


class Desktop:
    """A virtual display with a window manager, a session bus and the
    accessibility bus. The accessibility bindings of a process stay bound
    to the first bus they meet, so there is one desktop per test process,
    shared by its tests (see `desktop()`)."""

    def __init__(self, folder):
        self.folder = folder
        self.profile = Profile(folder)  # for the desktop's own programs
        self.processes = []  # (name, Popen), stopped in reverse order
        self.display = None
        self.env = self._base_environment()

    def _base_environment(self):
        env = dict(os.environ)
        # Nothing of the session the tests were started from may leak in.
        for name in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "DISPLAY", "XAUTHORITY",
                     "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "XDG_SESSION_TYPE",
                     "DESKTOP_SESSION", "SESSION_MANAGER", "QT_QPA_PLATFORM",
                     "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "NO_AT_BRIDGE"):
            env.pop(name, None)
        env.update(self.profile.environment())
        env.update({"LC_ALL": "C.UTF-8", "LANG": "C.UTF-8"})
        return env

    def start(self):
        self._start_display()
        self._start_session_bus()
        self._start_window_manager()
        self._start_accessibility_bus()
        # The screen reader side of this process talks to this desktop only.
        os.environ.update({k: self.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")})
        for name in ("AT_SPI_BUS_ADDRESS", "NO_AT_BRIDGE"):
            os.environ.pop(name, None)
        global pyatspi, WINDOW_ROLES
        import pyatspi  # noqa: F401  (bound to the bus above at its first use)
        WINDOW_ROLES = (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW,
                        pyatspi.ROLE_ALERT)

    def _spawn(self, name, argv, **kwargs):
        log = open(os.path.join(self.folder, name + ".log"), "wb")
        process = subprocess.Popen(argv, env=self.env, stdin=subprocess.DEVNULL, stdout=log,
                                   stderr=subprocess.STDOUT, **kwargs)
        log.close()
        self.processes.append((name, process))
        return process

    def _start_display(self):
        # Xvfb picks a free display number itself and writes it to the pipe,
        # so that tests running side by side never share a display.
        read_end, write_end = os.pipe()
        try:
            self._spawn("xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN,
                                 "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,))
            os.close(write_end)
            self.display = ":" + _read_line(read_end, "Xvfb")
        finally:
            os.close(read_end)
        self.env["DISPLAY"] = self.display

    def _start_session_bus(self):
        read_end, write_end = os.pipe()
        try:
            self._spawn("session-bus", [
                "dbus-daemon", "--session", "--nofork", "--nopidfile",
                "--print-address=%d" % write_end,
                "--address=unix:path=%s" % os.path.join(self.profile.runtime, "bus")],
                pass_fds=(write_end,))
            os.close(write_end)
            self.env["DBUS_SESSION_BUS_ADDRESS"] = _read_line(read_end, "dbus-daemon")
        finally:
            os.close(read_end)

    def _start_window_manager(self):
        self._spawn("openbox", ["openbox", "--sm-disable"])

        def managed():
            out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                 capture_output=True, text=True)
            return "window id" in out.stdout

        wait_until(managed, "the window manager on " + self.display)

    def _start_accessibility_bus(self):
        self._spawn("at-spi-bus", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately",
                                   "--a11y=1"])

        def answered():
            out = subprocess.run(
                ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                 "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                env=self.env, capture_output=True, text=True)
            return out.returncode == 0 and "unix:" in out.stdout

        wait_until(answered, "the accessibility bus")

    def screenshot(self, path):
        if self.display and shutil.which("import"):
            subprocess.run(["import", "-display", self.display, "-window", "root", path],
                           env=self.env, capture_output=True, timeout=60)
        return path if os.path.exists(path) else None

    def stop(self):
        for name, process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.processes.clear()

    # ------------------------------------------------------------ input

    def xdotool(self, *args):
        trace("xdotool " + " ".join(args))
        subprocess.run(["xdotool", *args], env=self.env, check=True, timeout=60)

    def key(self, *keys):
        """Presses key combinations one after another, e.g. "ctrl+s"."""
        self.xdotool("key", "--delay", "60", *keys)

    def type(self, text):
        self.xdotool("type", "--delay", "40", text)

    def type_lines(self, *lines):
        """Types the lines with a press of Enter between them."""
        for i, line in enumerate(lines):
            if i:
                self.key("Return")
            if line:
                self.type(line)

    def click_at(self, x, y, button=1):
        # One command: the server receives the move before the click. (A
        # synchronous move waits in vain when the pointer is already there.)
        self.xdotool("mousemove", str(x), str(y), "click", str(button))


# ---------------------------------------------------------------- AT-SPI

def _safe(call, default=None):
    try:
        return call()
    except Exception:  # an object that went away while we looked at it, a file not there
        return default


def name_of(acc):
    return _safe(lambda: acc.name, "") or ""


def role_of(acc):
    return _safe(lambda: acc.getRole())


def has_state(acc, state):
    return bool(_safe(lambda: acc.getState().contains(state), False))


def is_showing(acc):
    return has_state(acc, pyatspi.STATE_SHOWING)


def children(acc):
    count = _safe(lambda: acc.childCount, 0) or 0
    out = []
    for i in range(count):
        child = _safe(lambda: acc.getChildAtIndex(i))
        if child is not None:
            out.append(child)
    return out


def _matches(acc, role, name, pred):
    if role is not None and role_of(acc) != role:
        return False
    if name is not None:
        actual = name_of(acc)
        if callable(name):
            if not name(actual):
                return False
        elif actual != name:
            return False
    return pred is None or bool(_safe(lambda: pred(acc), False))


def _walk(root, showing):
    """Breadth-first below `root`; with `showing`, parts that are not on the
    screen are neither given nor searched."""
    queue = children(root)
    while queue:
        acc = queue.pop(0)
        if showing and not is_showing(acc):
            continue
        yield acc
        queue.extend(children(acc))


def find_all_now(root, role=None, name=None, pred=None, showing=True):
    return [acc for acc in _walk(root, showing) if _matches(acc, role, name, pred)]


def find_now(root, role=None, name=None, pred=None, showing=True):
    return next((acc for acc in _walk(root, showing) if _matches(acc, role, name, pred)), None)


def describe(role=None, name=None):
    parts = []
    if role is not None:
        parts.append(str(role).replace("ROLE_", "").lower())
    if name is not None:
        parts.append(repr(name) if not callable(name) else "with a matching name")
    return " ".join(parts) or "accessible"


def find(root, role=None, name=None, pred=None, showing=True, timeout=TIMEOUT, what=None):
    return wait_until(lambda: find_now(root, role, name, pred, showing),
                      what or describe(role, name), timeout)


def text_of(acc):
    text = acc.queryText()
    return text.getText(0, -1)


def selection_count(acc):
    return acc.queryText().getNSelections()


def extents(acc):
    return acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def wait_file(path, expected, timeout=TIMEOUT):
    """Waits until the file at `path` holds exactly `expected`."""
    def read():
        # The size first: a large file is read only once it may be complete.
        if os.path.getsize(path) != len(expected):
            return "%d bytes" % os.path.getsize(path)
        return read_bytes(path)

    wait_value(read, lambda data: data == expected,
               "%s to hold the %d bytes ending in %r" % (path, len(expected), expected[-40:]),
               timeout, show=lambda data: repr(data[-300:] if isinstance(data, bytes) else data))


def access_key_keys(binding):
    """The keys for xdotool of an access key as the accessibility bus names
    it ("Alt+Ф"): the letter goes by its Unicode keysym, so that it is typed
    whatever the keyboard layout."""
    *modifiers, letter = binding.split("+")
    return "+".join([m.lower() for m in modifiers] + ["U%04X" % ord(letter.lower())])


def contains_text(fragment):
    return lambda name: fragment in name


# ---------------------------------------------------------------- program

class Program:
    """One run of the program on a desktop."""

    def __init__(self, desktop, profile, folder, binary, args=(), name="velto"):
        self.desktop = desktop
        self.profile = profile
        self.folder = folder
        self.binary = binary
        self.args = list(args)
        self.name = name
        self.process = None
        self._app = None
        self.stderr_path = None

    def start(self, wait_window=True, listened=True, env=None):
        """Starts the program; with `wait_window` false it returns before the
        main window shows, for a start that asks the user something first.
        With `listened` false no screen reader listens to it, as for most
        users: it is not on the accessibility bus, and is followed through
        its window and the files it writes only. `env` adds to or replaces
        variables of its environment (a user's locale, say)."""
        extra = env
        env = dict(self.desktop.env)
        env.update(self.profile.environment())
        env.update(extra or {})
        env["QT_QPA_PLATFORM"] = "xcb"  # the suite's runner asks for offscreen
        if listened:
            env.update({"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1"})
        else:
            for name in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"):
                env.pop(name, None)
        self.stderr_path = os.path.join(self.folder, self.name + ".stderr")
        with open(self.stderr_path, "wb") as err:
            self.process = subprocess.Popen([self.binary, *self.args], env=env,
                                            cwd=self.folder, stdin=subprocess.DEVNULL,
                                            stdout=err, stderr=subprocess.STDOUT)
        if not wait_window:
            self.window = None
        elif listened:
            self.window = self.main_window()
        else:
            self.window = self.x_window()
        return self

    def x_window(self):
        """The main window of a program no screen reader listens to, as the
        window manager knows it; its id."""
        def lookup():
            if not self.alive():
                raise AssertionError("the program ended (status %s) before its window showed"
                                     % self.process.returncode)
            found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid",
                                    str(self.process.pid), "--name", "Текстовый редактор Velto"],
                                   env=self.desktop.env, capture_output=True, text=True,
                                   timeout=60)
            ids = found.stdout.split()
            return ids[-1] if ids else None
        window = wait_until(lookup, "the main window", 2 * TIMEOUT)

        # The window manager places the window after it shows; it is ready
        # once it stays where it is. A click then gives it the keyboard.
        def settled():
            before = self.x_geometry(window)
            time.sleep(0.5)
            return self.x_geometry(window) == before
        wait_until(settled, "the main window in place")
        return window

    def x_geometry(self, window=None):
        """Where the window (the main one unless told) lies on the screen:
        x, y, width, height."""
        out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window or self.window],
                             env=self.desktop.env, capture_output=True, text=True, check=True,
                             timeout=60).stdout
        values = dict(line.split("=", 1) for line in out.split())
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def stderr(self):
        if not self.stderr_path or not os.path.exists(self.stderr_path):
            return ""
        with open(self.stderr_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def alive(self):
        return self.process is not None and self.process.poll() is None

    def app(self):
        """The program's application object on the accessibility bus."""
        def lookup():
            if not self.alive():
                raise AssertionError("the program ended (status %s) before it was seen on the "
                                     "accessibility bus" % self.process.returncode)
            desktop = pyatspi.Registry.getDesktop(0)
            for app in children(desktop):
                if _safe(lambda: app.get_process_id()) == self.process.pid:
                    return app
            return None

        if self._app is None:
            self._app = wait_until(lookup, "the program on the accessibility bus")
        return self._app

    def main_window(self):
        # A file named on the command line loads before the window shows.
        return self.find(pyatspi.ROLE_FRAME, contains_text("Текстовый редактор Velto"),
                         what="the main window", timeout=2 * TIMEOUT)

    def find(self, role=None, name=None, pred=None, showing=True, timeout=TIMEOUT, what=None):
        app = self.app()

        def lookup():
            if not self.alive():
                raise AssertionError("the program ended (status %s) while waiting for %s"
                                     % (self.process.returncode, what or describe(role, name)))
            return find_now(app, role, name, pred, showing)

        return wait_until(lookup, what or describe(role, name), timeout)

    # ---------------------------------------------------------- the user

    def click(self, acc, button=1):
        box = wait_until(lambda: (lambda e: e if e.width > 0 and e.height > 0 else None)(
            extents(acc)), "a place on the screen for " + describe(name=name_of(acc)))
        self.desktop.click_at(box.x + box.width // 2, box.y + box.height // 2, button)

    def activate(self):
        """Brings the main window to the front, as a click on it would."""
        wait_until(lambda: has_state(self.window, pyatspi.STATE_ACTIVE) or self._raise(),
                   "the main window to be active")

    def _raise(self):
        # Asks the window manager, as a click on the window's title would.
        # xdotool joins its conditions by "or" unless told: without --all
        # another running instance's window would be the one raised.
        subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid",
                        str(self.process.pid), "--name",
                        "Текстовый редактор Velto", "windowactivate"], env=self.desktop.env,
                       capture_output=True, timeout=60)
        return has_state(self.window, pyatspi.STATE_ACTIVE)

    def menu(self, *path):
        """Opens the menus along `path` with the mouse and clicks its last item."""
        self.activate()
        parent = find(self.window, pyatspi.ROLE_MENU_BAR, what="the menu bar")
        for caption in path:
            # Only the items of the menus opened so far are showing.
            item = find(parent, pyatspi.ROLE_MENU_ITEM, caption,
                        what="the menu item %r" % caption)
            self.click(item)
            parent = item

    def access_key(self, caption):
        """The access key of a menu of the menu bar, as a screen reader
        announces it."""
        item = find(self.window, pyatspi.ROLE_MENU_ITEM, caption, what="the menu %r" % caption)
        action = item.queryAction()
        return action.getKeyBinding(0)

    def editor(self):
        """The text of the sheet in view."""
        return find(self.window, pyatspi.ROLE_TEXT, what="the editor of the sheet in view")

    def focus_editor(self):
        """Gives the editor the keyboard, without a click that would move the
        caret or drop a selection."""
        editor = self.editor()
        self.activate()
        if not has_state(editor, pyatspi.STATE_FOCUSED):
            editor.queryComponent().grabFocus()
            wait_until(lambda: has_state(editor, pyatspi.STATE_FOCUSED), "the editor's focus")
        return editor

    def wait_text(self, expected, editor=None, what=None):
        editor = editor or self.editor()
        wait_value(lambda: text_of(editor), lambda text: text == expected,
                   what or "the editor's text %r" % expected)
        return editor

    def make_bold(self, editor, start=0):
        """Makes the selection bold by the toolbar's style button, whose menu
        a screen reader does not see: it is walked with the arrow keys while
        open. Returns once the text at `start`, where the selection begins,
        is bold."""
        style = self.button("Стиль шрифта")
        self.click(style)
        wait_until(lambda: has_state(style, pyatspi.STATE_PRESSED), "the style menu to open")
        self.desktop.key("Down", "Down", "Return")  # Обычный, Жирный
        wait_until(lambda: "weight:bold" in set(editor.queryText().getAttributeRun(start, True)[0]),
                   "bold text")

    def message(self, fragment):
        """The message box whose text holds `fragment`."""
        return self.find(pred=lambda a: role_of(a) in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)
                         and find_now(a, pyatspi.ROLE_LABEL, contains_text(fragment)) is not None,
                         what="a message box saying %r" % fragment)

    def answer(self, fragment, button=None):
        """Answers the message box saying `fragment` with a click on `button`,
        or on its only button."""
        box = self.message(fragment)
        self.click(find(box, pyatspi.ROLE_PUSH_BUTTON, button,
                        what="the button %r of the message box" % (button or "")))
        wait_closed(box, "the message box %r" % fragment)

    def window_titled(self, title):
        """One of the program's windows other than the main one."""
        return self.find(name=title, pred=lambda a: role_of(a) in WINDOW_ROLES,
                         what="the window %r" % title)

    def tips(self):
        """The tips window "Советы", once it is on the screen."""
        return self.window_titled("Советы")

    def close_tips(self):
        """Closes the tips window with its "Закрыть"."""
        tips = self.tips()
        self.press("Закрыть", tips)
        wait_closed(tips, "the tips window")

    def button(self, name, root=None):
        root = root or self.window
        return find(root, pyatspi.ROLE_PUSH_BUTTON, name, what="the button %r" % name)

    def press(self, name, root=None):
        """Clicks the button `name` (a toolbar button goes by its hint)."""
        self.click(self.button(name, root))

    def choose_file(self, title, path):
        """Answers the file dialog `title` by typing `path` into its name field."""
        dialog = self.window_titled(title)
        field = find(dialog, pyatspi.ROLE_TEXT, "Имя файла:", what="the file name field")
        self.click(field)
        self.desktop.key("ctrl+a")
        self.desktop.type(path)
        self.desktop.key("Return")
        wait_closed(dialog, "the file dialog %r" % title)

    def status_panels(self):
        bar = self.find(pyatspi.ROLE_STATUS_BAR, what="the status bar")
        return [name_of(a) for a in find_all_now(bar, pyatspi.ROLE_LABEL)]

    def wait_status(self, expected):
        """Waits until the status bar's panels read `expected` (a list of names)."""
        wait_value(self.status_panels, lambda shown: all(name in shown for name in expected),
                   "the status panels %r" % (expected,))

    def tab(self, caption):
        return self.find(pyatspi.ROLE_PAGE_TAB, caption, what="the sheet tab %r" % caption)

    def wait_exit(self, timeout=EXIT_TIMEOUT):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Timeout("the program did not end within %.0f s" % timeout) from None

    def assert_exit_ok(self, timeout=EXIT_TIMEOUT):
        status = self.wait_exit(timeout)
        if status != 0:
            how = ("was killed by %s" % signal.Signals(-status).name if status < 0
                   else "ended with status %d" % status)
            raise AssertionError("the program %s; its output:\n%s" % (how, self.stderr()[-3000:]))

    def kill(self):
        if self.alive():
            self.process.kill()
            self.process.wait()


# ---------------------------------------------------------------- tests

_desktop = None


def desktop():
    """The desktop of this process, started at its first use."""
    global _desktop
    if _desktop is None:
        started = Desktop(tempfile.mkdtemp(prefix="velto-e2e-desktop-"))
        try:
            started.start()
        except BaseException:
            sys.stderr.write("the desktop did not start; its logs are in %s\n" % started.folder)
            started.stop()
            raise
        _desktop = started
        atexit.register(_stop_desktop)
    return _desktop


def _stop_desktop():
    _desktop.stop()
    shutil.rmtree(_desktop.folder, ignore_errors=True)


class Journey(unittest.TestCase):
    """A test with fresh home and XDG folders on the process's desktop; a
    failure leaves a screenshot and the program's output behind. The tips
    stay closed at start unless the journey sets `tips_at_start`."""

    binary = None
    tips_at_start = False

    def setUp(self):
        self.desktop = desktop()
        self.folder = tempfile.mkdtemp(prefix="velto-e2e-%s-" % self._testMethodName)
        self.profile = Profile(self.folder, self.tips_at_start)
        self.programs = []
        self.addCleanup(self._clean_up)

    def start(self, *args, name=None, wait_window=True, listened=True, env=None):
        program = Program(self.desktop, self.profile, self.folder, self.binary, args,
                          name=name or "velto-%d" % (len(self.programs) + 1))
        self.programs.append(program)
        return program.start(wait_window, listened, env)

    def path(self, name):
        return os.path.join(self.folder, name)

    def _failed(self):
        outcome = getattr(self, "_outcome", None)
        result = getattr(outcome, "result", None)
        if result is None:
            return True
        # A failed sub-test is reported under a stand-in for this test.
        return any(getattr(test, "test_case", test) is self
                   for test, _ in result.failures + result.errors)

    def _clean_up(self):
        failed = self._failed()
        try:
            if failed:
                self._leave_evidence()
        finally:
            for program in self.programs:
                program.kill()
            if not failed:
                shutil.rmtree(self.folder, ignore_errors=True)

    def _leave_evidence(self):
        shot = self.desktop.screenshot(os.path.join(self.folder, "failure.png"))
        sys.stderr.write("\n--- %s: evidence in %s\n" % (self.id(), self.folder))
        if shot:
            sys.stderr.write("screenshot: %s\n" % shot)
        for program in self.programs:
            sys.stderr.write("--- output of %s (%s):\n%s\n"
                             % (program.name, program.stderr_path, program.stderr()[-4000:]))


def main():
    """Runs the tests of the calling module: `python3 test_x.py VELTO [unittest args]`."""
    if len(sys.argv) < 2 or not os.access(sys.argv[1], os.X_OK):
        sys.exit("usage: %s PATH-TO-VELTO [unittest options]" % sys.argv[0])
    Journey.binary = os.path.abspath(sys.argv[1])
    # The accessibility bindings warn about their own deprecated calls at
    # every step; that noise would bury a failure's report.
    unittest.main(argv=[sys.argv[0], *sys.argv[2:]], verbosity=2, warnings="ignore")
