#!/usr/bin/env python3
"""Large documents in the real editor, side by side with FeatherPad.

Each program is started on the document in a fresh profile on a virtual
display with a window manager. The probe (xprobe.cpp) sends real key events
through XTest and counts a keystroke as done when the window's pixels
change. Peak memory is the process's VmHWM. Run through run.sh.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SCREEN = "1280x900x24"
THRESHOLD = "150"  # pixels; a caret blink changes a few dozen


# ------------------------------------------------------------------ files

def text_file(folder, megabytes):
    """Windows-1251 text with lines of about 90 characters, CR LF breaks."""
    path = os.path.join(folder, "text-%dmb.txt" % megabytes)
    if os.path.exists(path):
        return path
    target = megabytes * 1024 * 1024
    with open(path, "wb") as f:
        written, n = 0, 0
        while written < target:
            line = ("Строка текста номер %d: съешь же ещё этих мягких французских булок "
                    "да выпей чаю.\r\n" % n).encode("cp1251")
            f.write(line)
            written += len(line)
            n += 1
    return path


def rtf_file(folder, megabytes):
    """A formatted letter repeated: fonts, sizes, bold, italic, colours."""
    path = os.path.join(folder, "letter-%dmb.rtf" % megabytes)
    if os.path.exists(path):
        return path
    target = megabytes * 1024 * 1024

    def cyr(text):
        return "".join("\\'%02x" % b if b >= 0x80 else chr(b) for b in text.encode("cp1251"))

    head = ("{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}"
            "{\\f1\\froman\\fcharset204 Times New Roman;}}"
            "{\\colortbl;\\red0\\green0\\blue0;\\red200\\green0\\blue0;\\red0\\green0\\blue160;}\n")
    with open(path, "w", encoding="ascii") as f:
        f.write(head)
        written, n = len(head), 0
        while written < target:
            para = ("\\pard\\f0\\fs20 %s {\\b %s} {\\i\\cf2 %s} {\\f1\\fs24\\cf3 %s} %d\\par\n"
                    % (cyr("Уважаемый коллега, направляем вам"), cyr("отчёт о работе"),
                       cyr("за прошедший квартал"), cyr("с приложениями и таблицами."), n))
            f.write(para)
            written += len(para)
            n += 1
        f.write("}\n")
    return path


def runs_rtf(folder, count):
    """One paragraph of many short runs."""
    path = os.path.join(folder, "runs-%d.rtf" % count)
    with open(path, "w", encoding="ascii") as f:
        f.write("{\\rtf1 " + "{\\b x}y" * count + "}")
    return path


def par_rtf(folder, count):
    """Bare paragraph marks."""
    path = os.path.join(folder, "par-%d.rtf" % count)
    with open(path, "w", encoding="ascii") as f:
        f.write("{\\rtf1 " + "\\par\n" * count + "}")
    return path


def nested_table_rtf(folder, rows):
    """Rows of a table whose cells hold a nested table."""
    path = os.path.join(folder, "nested-%d.rtf" % rows)
    inner = ("\\pard\\intbl\\itap2 a\\nestcell b\\nestcell{\\*\\nesttableprops\\trowd"
             "\\cellx1000\\cellx2000\\nestrow}")
    row = ("\\trowd\\cellx3000\\cellx6000" + inner + "\\pard\\intbl\\itap1 c\\cell"
           + inner + "\\pard\\intbl\\itap1 d\\cell\\row\n")
    with open(path, "w", encoding="ascii") as f:
        f.write("{\\rtf1\\ansi " + row * rows + "\\pard}")
    return path


# ------------------------------------------------------------------ display

class Display:
    def __init__(self, folder):
        self.processes = []
        read_end, write_end = os.pipe()
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                                 "QT_QPA_PLATFORM", "XAUTHORITY", "SESSION_MANAGER")}
        self.processes.append(subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp"],
            pass_fds=(write_end,), stderr=subprocess.DEVNULL))
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            number += os.read(read_end, 16)
        os.close(read_end)
        self.env["DISPLAY"] = ":" + number.decode().strip()
        self.env.update({"LC_ALL": "C.UTF-8", "LANG": "C.UTF-8"})
        self.processes.append(subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                               stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))
        time.sleep(1)

    def stop(self):
        for p in reversed(self.processes):
            p.terminate()
            p.wait()


# ------------------------------------------------------------------ runs

def peak_kb(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def probe(args, display, *words, timeout=None):
    out = subprocess.run([args.probe, *map(str, words)], env=display.env, capture_output=True,
                         text=True, timeout=timeout)
    if out.returncode != 0:
        print("xprobe %s: %s" % (" ".join(map(str, words)), out.stderr.strip() or "timed out"),
              file=sys.stderr)
        return None
    return out.stdout.split()


def measure(args, display, name, argv, title, path):
    """One program on one document: the figures of a user's first minute."""
    home = tempfile.mkdtemp(prefix="bench-window-")
    env = dict(display.env)
    env.update({"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                "XDG_DATA_HOME": os.path.join(home, ".local/share"),
                "XDG_CACHE_HOME": os.path.join(home, ".cache"), "QT_QPA_PLATFORM": "xcb"})
    limit = args.timeout * 1000
    start = time.monotonic_ns()
    process = subprocess.Popen(argv + [path], env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    result = {"program": name}
    try:
        found = probe(args, display, "window", process.pid, limit, title)
        if not found:
            return result
        window = found[0]
        subprocess.run(["xdotool", "windowactivate", window], env=display.env,
                       capture_output=True)
        shown = probe(args, display, "text", window, start, limit)
        result["shown"] = float(shown[0]) / 1000 if shown else None
        first = probe(args, display, "key", window, "x", THRESHOLD, limit, start)
        result["first"] = float(first[0]) / 1000 if first else None
        keys = probe(args, display, "keys", window, "x", args.rounds, THRESHOLD, limit)
        result["key"] = statistics.median(map(float, keys)) if keys else None
        # Typed while the document is still laid out in the background: the
        # slowest of these shows how long the event loop was held.
        result["worst_key"] = max(map(float, keys)) if keys else None
        select = probe(args, display, "key", window, "ctrl+a", THRESHOLD, limit)
        result["ctrl_a"] = float(select[0]) if select else None
        end = probe(args, display, "key", window, "ctrl+End", THRESHOLD, limit)
        result["ctrl_end"] = float(end[0]) if end else None
        # Enter at the start: a new paragraph moves every one below it, as
        # far as the document is laid out; again once the user has read for
        # a while and it is laid out further (or to its end).
        probe(args, display, "key", window, "ctrl+Home", THRESHOLD, limit)
        enters = probe(args, display, "keys", window, "Return", 3, THRESHOLD, limit)
        result["enter"] = statistics.median(map(float, enters)) if enters else None
        time.sleep(args.later)
        enters = probe(args, display, "keys", window, "Return", 3, THRESHOLD, limit)
        result["enter_later"] = statistics.median(map(float, enters)) if enters else None
        result["peak_mb"] = peak_kb(process.pid) / 1024
    finally:
        process.kill()
        process.wait()
        shutil.rmtree(home, ignore_errors=True)
    return result


def median_of(results):
    """Each figure's median over the runs that measured it."""
    merged = {}
    for key in {k for r in results for k in r if k != "program"}:
        values = [r[key] for r in results if r.get(key) is not None]
        merged[key] = statistics.median(values) if values else None
    return merged


def show(value, unit):
    if value is None:
        return "—"
    return ("%.2f s" % value) if unit == "s" else ("%.1f ms" % value if unit == "ms"
                                                   else "%.0f MB" % value)


def ratio(a, b):
    return "%.2f" % (a / b) if a is not None and b else "—"


def table(rows):
    columns = [("shown", "s", "text shown"), ("first", "s", "first keystroke"),
               ("key", "ms", "one keystroke"), ("worst_key", "ms", "slowest keystroke"),
               ("enter", "ms", "Enter at the start"),
               ("enter_later", "ms", "Enter at the start, later"),
               ("ctrl_a", "ms", "Ctrl+A"),
               ("ctrl_end", "ms", "Ctrl+End"), ("peak_mb", "MB", "peak memory")]
    print("| document | figure | Velto | FeatherPad | Velto / FeatherPad |")
    print("|---|---|---|---|---|")
    for label, velto, peer in rows:
        for key, unit, title in columns:
            print("| %s | %s | %s | %s | %s |" % (label, title, show(velto.get(key), unit),
                                                  show(peer.get(key), unit),
                                                  ratio(velto.get(key), peer.get(key))))
    sys.stdout.flush()


def converter_linearity(args, folder):
    """RTF reading time per megabyte for doubling sizes: each file is read
    into a document and written back as RTF by the converter, the path that
    opening and converting share."""
    print("\n| RTF file | size | velto --convert-to rtf | s per MB |")
    print("|---|---|---|---|")
    for kind, make, base in (("runs in one paragraph", runs_rtf, 150000),
                             ("nested table", nested_table_rtf, 2500),
                             ("\\par", par_rtf, 250000)):
        for factor in args.rtf_factors:
            path = make(folder, base * factor)
            out = tempfile.mkdtemp(prefix="bench-convert-")
            begin = time.monotonic()
            done = subprocess.run([args.velto, "--convert-to", "rtf", "--outdir", out, path],
                                  capture_output=True, timeout=args.timeout * 4)
            seconds = time.monotonic() - begin
            shutil.rmtree(out, ignore_errors=True)
            megabytes = os.path.getsize(path) / 1024 / 1024
            print("| %s ×%d | %.2f MB | %s | %.2f |" % (
                kind, factor, megabytes,
                "%.2f s" % seconds if done.returncode == 0 else "failed",
                seconds / megabytes))
            sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("--velto", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--sizes", default="1,10,20,50,100")
    parser.add_argument("--rtf-sizes", default="10")
    parser.add_argument("--later", type=float, default=10,
                        help="seconds read before Enter is pressed again at the start")
    parser.add_argument("--rtf-factors", default="1,2,4,8")
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--timeout", type=int, default=300, help="seconds per step")
    parser.add_argument("--no-linearity", action="store_true")
    parser.add_argument("--repeat", type=int, default=3, help="runs of each program per document")
    args = parser.parse_args()
    args.rtf_factors = [int(x) for x in args.rtf_factors.split(",") if x]
    os.makedirs(args.work, exist_ok=True)
    featherpad = shutil.which("featherpad")
    display = Display(args.work)
    try:
        rows = []
        documents = [("%d MB Windows-1251 text" % s, text_file(args.work, s))
                     for s in map(int, filter(None, args.sizes.split(",")))]
        documents += [("%d MB formatted RTF" % s, rtf_file(args.work, s))
                      for s in map(int, filter(None, args.rtf_sizes.split(",")))]
        for label, path in documents:
            # The programs take turns, so that a slower moment of the machine
            # falls on both; each figure is the median of its runs.
            veltos, peers = [], []
            for _ in range(args.repeat):
                veltos.append(measure(args, display, "velto", [args.velto], "Velto", path))
                if featherpad:
                    peers.append(measure(args, display, "featherpad", [featherpad],
                                         os.path.basename(path), path))
            velto, peer = median_of(veltos), median_of(peers)
            rows.append((label, velto, peer))
            print("%s: velto %s / featherpad %s" % (label, velto, peer), file=sys.stderr)
        table(rows)
        if not args.no_linearity:
            converter_linearity(args, args.work)
    finally:
        display.stop()


if __name__ == "__main__":
    main()
