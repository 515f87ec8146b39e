// A tiny X client with a known title, known colours and known text, for the harness's own tests:
// it reports every press, release and key on stdout, and quits on Escape with the exit code asked for.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

// POSIX leaves this declaration to the program. It has to stand outside the unnamed namespace,
// where it would name a different variable with internal linkage.
extern char** environ;

namespace {

// What the command line can set; an empty string means that the property is not put on the window.
struct Options {
    std::string wm_name;
    std::string net_wm_name;
    std::string class_name;
    int x = 0;
    int y = 0;
    unsigned width = 200;
    unsigned height = 100;
    int exit_code = 0;
    bool print_environment = false;
    bool net_wm_pid = false;
};

// Arguments it does not know are skipped without a message.
Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i onto the value, so the loop does not take it for an option. At the end of the
        // list it yields an empty string, which atoi turns into 0.
        const auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--wm-name")
            o.wm_name = next();
        else if (a == "--net-wm-name")
            o.net_wm_name = next();
        else if (a == "--geometry") {
            // Four separate statements, so the values are taken in the order x, y, width, height.
            o.x = std::atoi(next().c_str());
            o.y = std::atoi(next().c_str());
            o.width = static_cast<unsigned>(std::atoi(next().c_str()));
            o.height = static_cast<unsigned>(std::atoi(next().c_str()));
        } else if (a == "--exit-code")
            o.exit_code = std::atoi(next().c_str());
        else if (a == "--class")
            o.class_name = next();
        else if (a == "--print-environment")
            o.print_environment = true;
        else if (a == "--net-wm-pid")
            o.net_wm_pid = true;
    }
    return o;
}

// Packs a pixel as 0xRRGGBB, so (255, 255, 0) gives 0xFFFF00. This fits a TrueColor screen with
// red in the high byte.
unsigned long Rgb(unsigned r, unsigned g, unsigned b) {
    return (r << 16) | (g << 8) | b;
}

// Repaints the whole window: plain yellow once pressed, otherwise blue with a red and a green
// rectangle and white text at fixed places. The X client tests compare these positions and
// colours, so both must change together.
void Draw(Display* display, Window window, GC gc, XFontStruct* font, const Options& o, bool pressed) {
    XSetForeground(display, gc, pressed ? Rgb(255, 255, 0) : Rgb(0, 0, 160));
    XFillRectangle(display, window, gc, 0, 0, o.width, o.height);
    // Leaves without XFlush; the XNextEvent in the main loop sends what is buffered before it
    // waits.
    if (pressed)
        return;
    XSetForeground(display, gc, Rgb(255, 0, 0));
    XFillRectangle(display, window, gc, 20, 20, 10, 10);
    XSetForeground(display, gc, Rgb(0, 255, 0));
    XFillRectangle(display, window, gc, 50, 40, 30, 15);
    XSetForeground(display, gc, Rgb(255, 255, 255));
    // Without the font the text is still drawn, in the graphics context's default one.
    if (font != nullptr)
        XSetFont(display, gc, font->fid);
    const char text[] = "Harness 42";
    XDrawString(display, window, gc, 100, 80, text, static_cast<int>(std::strlen(text)));
    XFlush(display);
}

} // namespace

int main(int argc, char** argv) {
    const Options o = Parse(argc, argv);
    // Comes before the display is opened, so the variables are printed even when that fails, and
    // are flushed before a window can appear.
    if (o.print_environment) {
        for (char** e = environ; *e != nullptr; ++e)
            std::printf("env %s\n", *e);
        std::fflush(stdout);
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open display\n");
        return 2;
    }
    const int screen = DefaultScreen(display);
    // The border is 0 wide, so the window covers just the requested rectangle; its background is
    // the blue that Draw uses.
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), o.x, o.y, o.width,
                                              o.height, 0, 0, Rgb(0, 0, 160));
    if (!o.wm_name.empty())
        XStoreName(display, window, o.wm_name.c_str());
    if (!o.class_name.empty()) {
        // XClassHint wants pointers to writable characters, hence the local copies. The instance
        // name is fixed, and the class test expects it.
        std::string instance = "sample";
        std::string class_name = o.class_name;
        XClassHint hint{instance.data(), class_name.data()};
        XSetClassHint(display, window, &hint);
    }
    // With format 8 the length counts bytes, not characters, so an umlaut counts as two.
    if (!o.net_wm_name.empty())
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                        XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(o.net_wm_name.data()),
                        static_cast<int>(o.net_wm_name.size()));
    if (o.net_wm_pid) {
        // Format 32 makes Xlib read an array of long, even where long has 64 bits; passing the
        // pid_t itself would read too far.
        const long pid = getpid();
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    }
    // Chosen before the window is mapped, or the first Expose could be missed and nothing drawn.
    XSelectInput(display, window, ExposureMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask);
    XFontStruct* font = XLoadQueryFont(display, "-misc-fixed-bold-r-normal--18-*-*-*-*-*-iso8859-1");
    const GC gc = XCreateGC(display, window, 0, nullptr);
    XMapWindow(display, window);
    bool pressed = false;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        // Expose events come in series; count 0 marks the last, and one full repaint then serves
        // them all.
        if (event.type == Expose && event.xexpose.count == 0) {
            Draw(display, window, gc, font, o, pressed);
        } else if (event.type == ButtonPress || event.type == ButtonRelease) {
            // Positions are relative to the window: at (30, 40) on the screen, a click at (55, 71)
            // prints "press 1 25 31".
            std::printf("%s %u %d %d\n", event.type == ButtonPress ? "press" : "release",
                        event.xbutton.button, event.xbutton.x, event.xbutton.y);
            // Output to a file or pipe is buffered in blocks, so without the flush a waiting test
            // would not see the line in time.
            std::fflush(stdout);
            // The first press turns the window yellow for good: nothing resets the flag, and later
            // Expose events repaint it yellow.
            if (event.type == ButtonPress && !pressed) {
                pressed = true;
                Draw(display, window, gc, font, o, pressed);
            }
        } else if (event.type == KeyPress) {
            // Index 0 is the key's symbol without Shift. The name belongs to Xlib and must not be
            // freed.
            const KeySym keysym = XLookupKeysym(&event.xkey, 0);
            const char* name = XKeysymToString(keysym);
            std::printf("key %s\n", name != nullptr ? name : "?");
            std::fflush(stdout);
            // The regular way out, and the one that leads to the requested exit code.
            if (keysym == XK_Escape)
                break;
        }
    }
    XFreeGC(display, gc);
    if (font != nullptr)
        XFreeFont(display, font);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return o.exit_code;
}
