/* map_watch: starts a program and prints the milliseconds from its exec to the moment the X
 * server maps its first top-level window (optionally one with a given title).
 *
 *   map_watch [--name TITLE] [--timeout SECONDS] [--keep SECONDS] -- program [args...]
 *
 * The watcher selects SubstructureNotify on the root window before it forks, so no map can be
 * missed. Without a window manager the program's window is a child of the root and its
 * MapNotify arrives directly; under a reparenting window manager the frame is mapped on the
 * root, and the ReparentNotify seen before tells which client it holds. Windows of other
 * processes (by _NET_WM_PID, when set) and override-redirect windows are ignored.
 *
 * Output, one line on stdout: "map_ms <milliseconds>" or "map_ms timeout". The program is then
 * ended (SIGTERM, SIGKILL after 2 s) once --keep seconds have passed. Exit status 0 on a map,
 * 1 on a timeout, 2 on a usage or display error. */
#define _DEFAULT_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { MaxFrames = 256 };

static struct { Window frame, client; } frames[MaxFrames];
static int frameCount;

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int ignore_x_error(Display* d, XErrorEvent* e) {
    (void)d, (void)e;  // a window that vanished before we asked about it
    return 0;
}

static Window client_of(Window frame) {
    for (int i = frameCount - 1; i >= 0; --i)
        if (frames[i].frame == frame) return frames[i].client;
    return frame;
}

static long window_pid(Display* d, Window w) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    long pid = -1;
    Atom prop = XInternAtom(d, "_NET_WM_PID", False);
    if (XGetWindowProperty(d, w, prop, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && count == 1 && format == 32)
        pid = (long)*(unsigned long*)data;
    if (data) XFree(data);
    return pid;
}

static int has_title(Display* d, Window w, const char* title) {
    char* name = NULL;
    int same = XFetchName(d, w, &name) && name && strcmp(name, title) == 0;
    if (name) XFree(name);
    return same;
}

static void end_child(pid_t child) {
    kill(child, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(child, NULL, WNOHANG) == child) return;
        usleep(10000);
    }
    kill(child, SIGKILL);
    waitpid(child, NULL, 0);
}

int main(int argc, char** argv) {
    const char* title = NULL;
    double timeout = 20, keep = 0;
    int i = 1;
    for (; i < argc; ++i) {
        if (!strcmp(argv[i], "--name") && i + 1 < argc)
            title = argv[++i];
        else if (!strcmp(argv[i], "--timeout") && i + 1 < argc)
            timeout = atof(argv[++i]);
        else if (!strcmp(argv[i], "--keep") && i + 1 < argc)
            keep = atof(argv[++i]);
        else if (!strcmp(argv[i], "--")) {
            ++i;
            break;
        } else
            break;
    }
    if (i >= argc) {
        fprintf(stderr, "usage: map_watch [--name TITLE] [--timeout S] [--keep S] -- program...\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "map_watch: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignore_x_error);
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);

    double start = now_ms();
    pid_t child = fork();
    if (child == 0) {
        close(ConnectionNumber(d));
        execvp(argv[i], argv + i);
        fprintf(stderr, "map_watch: cannot run %s: %s\n", argv[i], strerror(errno));
        _exit(127);
    }
    double mapped = -1;
    while (mapped < 0) {
        while (XPending(d) && mapped < 0) {
            XEvent e;
            XNextEvent(d, &e);
            double at = now_ms();
            if (e.type == ReparentNotify && frameCount < MaxFrames) {
                frames[frameCount].frame = e.xreparent.parent;
                frames[frameCount++].client = e.xreparent.window;
            } else if (e.type == MapNotify && !e.xmap.override_redirect) {
                Window client = client_of(e.xmap.window);
                long pid = window_pid(d, client);
                if ((pid < 0 || pid == child) && (!title || has_title(d, client, title)))
                    mapped = at - start;
            }
        }
        if (mapped >= 0) break;
        double left = start + timeout * 1e3 - now_ms();
        if (left <= 0 || waitpid(child, NULL, WNOHANG) == child) break;
        struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, left > 50 ? 50 : (int)left + 1);
    }
    if (mapped >= 0)
        printf("map_ms %.2f\n", mapped);
    else
        printf("map_ms timeout\n");
    fflush(stdout);
    if (keep > 0) usleep((useconds_t)(keep * 1e6));
    end_child(child);
    XCloseDisplay(d);
    return mapped >= 0 ? 0 : 1;
}
