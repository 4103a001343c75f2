/*
 * Switches the X keyboard group to Russian or English through the X keyboard extension. The
 * groups' names are read from the display, the language's group is found by name, and that group
 * is locked. When built without X11, or run with no X display, the functions find no group and
 * change nothing.
 */
#include "app/keyboard_layouts.h"

#include "shell/command_surface.h"
#include "shell/shell.h"

#include <QGuiApplication>

#ifdef VELTO_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace velto::app {

namespace {

#ifdef VELTO_HAVE_X11
Display *x11Display() {
    // nativeInterface gives null when the application does not run on the X11 platform, so the
    // display is null there as well.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}
#endif

}  // namespace

int keyboardGroupOf(KeyboardLanguage language, const QStringList &groupNames) {
    const QString word = language == KeyboardLanguage::Russian ? QStringLiteral("Russian")
                                                               : QStringLiteral("English");
    // The first match wins, ignoring case. For example, among ["English (US)", "Russian"], Russian
    // gives 1 and English gives 0.
    for (qsizetype i = 0; i < groupNames.size(); ++i)
        if (groupNames[i].startsWith(word, Qt::CaseInsensitive))
            return int(i);
    return -1;
}

QStringList keyboardGroupNames() {
    QStringList names;
#ifdef VELTO_HAVE_X11
    Display *display = x11Display();
    if (!display)
        return names;
    XkbDescPtr keyboard = XkbAllocKeyboard();
    if (!keyboard)
        return names;
    if (XkbGetNames(display, XkbGroupNamesMask, keyboard) == Success && keyboard->names) {
        // The group list ends at the first None atom. Each name from XGetAtomName is copied and
        // then freed with XFree.
        for (Atom atom : keyboard->names->groups) {
            if (atom == None)
                break;
            if (char *name = XGetAtomName(display, atom)) {
                names << QString::fromUtf8(name);
                XFree(name);
            }
        }
    }
    XkbFreeKeyboard(keyboard, 0, True);
#endif
    return names;
}

bool switchKeyboardLanguage(KeyboardLanguage language) {
#ifdef VELTO_HAVE_X11
    const int group = keyboardGroupOf(language, keyboardGroupNames());
    Display *display = x11Display();
    if (group < 0 || !display)
        return false;
    // XFlush sends the lock request at once instead of leaving it queued until the next X call.
    XkbLockGroup(display, XkbUseCoreKbd, unsigned(group));
    XFlush(display);
    return true;
#else
    Q_UNUSED(language);
    return false;
#endif
}

void installKeyboardLayouts(Shell &shell) {
    // Each item switches to the language it names.
    CommandSurface &commands = shell.commandSurface();
    // The result is not used: without a matching group, the item does nothing.
    commands.bind("miLayoutRu", [] { switchKeyboardLanguage(KeyboardLanguage::Russian); });
    commands.bind("miLayoutEn", [] { switchKeyboardLanguage(KeyboardLanguage::English); });
}

}  // namespace velto::app
