// Watches a window on an X display the way a user's eyes do: sends real key
// events through XTest and reports how long it takes until the window's
// pixels change. Driven by bench_window.py; one action per run.
//
//   xprobe window PID TIMEOUT_MS [TITLE]      the id of PID's largest viewable window
//                                             (whose title holds TITLE)
//   xprobe text WIN T0_NS TIMEOUT_MS          ms from T0 until text is painted and still
//   xprobe key WIN KEYS THRESHOLD TIMEOUT_MS [T0_NS]
//                                             ms from the key press (or T0) until at least
//                                             THRESHOLD pixels differ from before it
//   xprobe keys WIN KEYS COUNT THRESHOLD TIMEOUT_MS
//                                             the same COUNT times, one time a line
//
// KEYS is a key name as X spells it, with modifiers before a '+' ("x",
// "ctrl+a", "ctrl+End"). A caret blink changes a few dozen pixels, so the
// threshold keeps it from counting as a painted keystroke.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

Display *display = nullptr;

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double msSince(std::int64_t t0) {
    return double(nowNs() - t0) / 1e6;
}

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "xprobe: %s\n", what);
    std::exit(2);
}

long windowPid(Window w) {
    static const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data && count == 1)
        pid = long(*reinterpret_cast<unsigned long *>(data));
    if (data)
        XFree(data);
    return pid;
}

std::string windowTitle(Window w) {
    static const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    std::string title;
    for (const Atom name : {netName, Atom(XA_WM_NAME)}) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display, w, name, 0, 1024, False, AnyPropertyType, &type, &format,
                               &count, &after, &data) == Success &&
            data)
            title.assign(reinterpret_cast<char *>(data), count);
        if (data)
            XFree(data);
        if (!title.empty())
            break;
    }
    return title;
}

void findWindows(Window w, long pid, const std::string &title, Window &best, long &bestArea) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, w, &a))
        return;
    if (a.map_state == IsViewable && windowPid(w) == pid && long(a.width) * a.height > bestArea &&
        windowTitle(w).find(title) != std::string::npos) {
        best = w;
        bestArea = long(a.width) * a.height;
    }
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(display, w, &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n; ++i) findWindows(children[i], pid, title, best, bestArea);
        if (children)
            XFree(children);
    }
}

// The window's pixels through shared memory: a copy a few milliseconds old
// at most, without sending megabytes over the socket.
class Grabber {
public:
    explicit Grabber(Window w) : window_(w) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(display, w, &a))
            fail("no such window");
        width_ = a.width;
        height_ = a.height;
        image_ = XShmCreateImage(display, a.visual, unsigned(a.depth), ZPixmap, nullptr, &shm_,
                                 unsigned(width_), unsigned(height_));
        if (!image_)
            fail("no shared-memory image");
        shm_.shmid =
            shmget(IPC_PRIVATE, size_t(image_->bytes_per_line) * height_, IPC_CREAT | 0600);
        shm_.shmaddr = image_->data = static_cast<char *>(shmat(shm_.shmid, nullptr, 0));
        shm_.readOnly = False;
        XShmAttach(display, &shm_);
        XSync(display, False);
        shmctl(shm_.shmid, IPC_RMID, nullptr);
    }
    ~Grabber() {
        XShmDetach(display, &shm_);
        XDestroyImage(image_);
        shmdt(shm_.shmaddr);
    }

    // The current pixels, 32 bits each.
    std::vector<std::uint32_t> grab() {
        if (!XShmGetImage(display, window_, image_, 0, 0, AllPlanes))
            return {};
        std::vector<std::uint32_t> pixels(size_t(width_) * height_);
        for (int y = 0; y < height_; ++y)
            std::memcpy(&pixels[size_t(y) * width_],
                        image_->data + size_t(y) * image_->bytes_per_line, size_t(width_) * 4);
        return pixels;
    }

    int width() const { return width_; }
    int height() const { return height_; }

private:
    Window window_;
    int width_ = 0, height_ = 0;
    XImage *image_ = nullptr;
    XShmSegmentInfo shm_{};
};

long differing(const std::vector<std::uint32_t> &a, const std::vector<std::uint32_t> &b) {
    if (a.size() != b.size())
        return long(std::max(a.size(), b.size()));
    long n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += (a[i] ^ b[i]) & 0xFFFFFF ? 1 : 0;
    return n;
}

// Pixels darker than mid-grey in the middle half of the window: glyphs.
long darkPixels(const std::vector<std::uint32_t> &p, int width, int height) {
    long n = 0;
    for (int y = height / 4; y < height * 3 / 4; ++y)
        for (int x = width / 8; x < width * 7 / 8; ++x) {
            const std::uint32_t c = p[size_t(y) * width + x];
            const int luma = int(((c >> 16) & 0xFF) * 3 + ((c >> 8) & 0xFF) * 6 + (c & 0xFF)) / 10;
            n += luma < 110 ? 1 : 0;
        }
    return n;
}

void sendKeys(const std::string &spec, bool press) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t plus = spec.find('+', start);
        parts.push_back(spec.substr(start, plus == std::string::npos ? plus : plus - start));
        if (plus == std::string::npos)
            break;
        start = plus + 1;
    }
    std::vector<KeyCode> codes;
    for (std::string name : parts) {
        if (name == "ctrl")
            name = "Control_L";
        else if (name == "shift")
            name = "Shift_L";
        else if (name == "alt")
            name = "Alt_L";
        const KeySym sym = XStringToKeysym(name.c_str());
        if (sym == NoSymbol)
            fail("unknown key name");
        codes.push_back(XKeysymToKeycode(display, sym));
    }
    if (press)
        for (KeyCode c : codes) XTestFakeKeyEvent(display, c, True, CurrentTime);
    else
        for (auto c = codes.rbegin(); c != codes.rend(); ++c)
            XTestFakeKeyEvent(display, *c, False, CurrentTime);
    XFlush(display);
}

// Presses the keys and waits for the change; -1 on a timeout.
double keyChange(Grabber &g, const std::string &keys, long threshold, int timeoutMs,
                 std::int64_t t0) {
    const std::vector<std::uint32_t> before = g.grab();
    const std::int64_t pressed = nowNs();
    sendKeys(keys, true);
    sendKeys(keys, false);
    if (!t0)
        t0 = pressed;
    while (msSince(pressed) < timeoutMs) {
        if (differing(before, g.grab()) >= threshold)
            return msSince(t0);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return -1;
}

// Waits until the window has been still for `quietMs`, so that one
// keystroke's painting is not taken for the next one's.
void settle(Grabber &g, int quietMs, long threshold) {
    std::vector<std::uint32_t> last = g.grab();
    std::int64_t still = nowNs();
    const std::int64_t start = nowNs();
    while (msSince(still) < quietMs && msSince(start) < 30000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::vector<std::uint32_t> now = g.grab();
        if (differing(last, now) >= threshold) {
            still = nowNs();
            last = std::move(now);
        }
    }
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 3)
        fail("usage: see the head of xprobe.cpp");
    display = XOpenDisplay(nullptr);
    if (!display)
        fail("no display");
    // Windows come and go while the tree is walked (a splash screen closing);
    // Xlib's default handler would end the probe at the first such error.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    const std::string action = argv[1];
    if (action == "window" && argc >= 4) {
        const long pid = std::atol(argv[2]);
        const std::string title = argc >= 5 ? argv[4] : "";
        const std::int64_t start = nowNs();
        while (msSince(start) < std::atoi(argv[3])) {
            Window best = 0;
            long area = 0;
            findWindows(DefaultRootWindow(display), pid, title, best, area);
            if (best && area > 300 * 200) {
                std::printf("%lu\n", best);
                return 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return 1;
    }
    const Window window = std::strtoul(argv[2], nullptr, 0);
    Grabber grabber(window);
    if (action == "text" && argc >= 5) {
        const std::int64_t t0 = std::atoll(argv[3]);
        while (msSince(t0) < std::atoi(argv[4])) {
            if (darkPixels(grabber.grab(), grabber.width(), grabber.height()) > 3000) {
                std::printf("%.1f\n", msSince(t0));
                return 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return 1;
    }
    if (action == "key" && argc >= 6) {
        const std::int64_t t0 = argc >= 7 ? std::atoll(argv[6]) : 0;
        const double ms = keyChange(grabber, argv[3], std::atol(argv[4]), std::atoi(argv[5]), t0);
        std::printf("%.1f\n", ms);
        return ms < 0 ? 1 : 0;
    }
    if (action == "keys" && argc >= 7) {
        const int count = std::atoi(argv[4]);
        const long threshold = std::atol(argv[5]);
        for (int i = 0; i < count; ++i) {
            settle(grabber, 150, threshold);
            const double ms = keyChange(grabber, argv[3], threshold, std::atoi(argv[6]), 0);
            std::printf("%.1f\n", ms);
            std::fflush(stdout);
            if (ms < 0)
                return 1;
        }
        return 0;
    }
    fail("unknown action");
}
