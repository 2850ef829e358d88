/* poll_client: the plainest X client that polls as the player's main loop does, for the idle
 * benchmark to compare against: a small window, then for ever: sleep 10 ms, ask the server
 * for the pointer once (one round trip), drain the events. --no-query leaves the question out.
 *
 *   poll_client [--no-query] */
#define _DEFAULT_SOURCE
#include <X11/Xlib.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

int main(int argc, char** argv) {
    int query = !(argc > 1 && !strcmp(argv[1], "--no-query"));
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "poll_client: no display\n");
        return 2;
    }
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 100, 100, 0, 0, 0);
    XSelectInput(d, w, ExposureMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask);
    XMapWindow(d, w);
    XFlush(d);
    const struct timespec pause = {0, 10 * 1000 * 1000};
    for (;;) {
        nanosleep(&pause, NULL);
        if (query) {
            Window root, child;
            int rx, ry, wx, wy;
            unsigned mask;
            XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rx, &ry, &wx, &wy, &mask);
        }
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
        }
    }
}
