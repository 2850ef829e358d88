/* frame_watch: counts the frames a player really puts on the screen, from outside the player.
 *
 * The benchmark clip carries its frame number as a bar code in its top sixth: fourteen equal
 * blocks across, blocks 0..11 the number's bits (white = 1, least significant first), block 12
 * always white and block 13 always black. After each change the X server reports on the
 * watched window (DAMAGE), the watcher reads one row across the picture and decodes it; frames
 * presented are the distinct numbers read.
 *
 *   frame_watch --window ID [--rect X,Y,W,H | --inset L,T,R,B] [options]
 *   frame_watch [options] -- program [args...]     (the first window the program maps)
 *
 * --rect is where the picture lies in the window; --inset gives it as the window less its
 * borders instead, re-read at every change like the default (the whole window), for windows
 * whose size changes. Only the part of the row on the screen is read. Options: --last N (the
 * clip's last frame number; default 899), --quiet S (after the last frames were seen, stop once
 * nothing new came for S seconds; default 1.5), --timeout S (default 120). A window given by number
 * is watched until the numbers start again from the beginning (a player that rewinds at the end) or
 * the quiet time has passed; a program started by the watcher is watched until it exits (or the
 * timeout, which ends it).
 *
 * Output on stdout, one "key value" a line: presented (distinct frames), first, last, missing
 * (ranges), paints (damage reports read), unreadable (reports without a bar code), seconds
 * (first to last new frame), end (how the watch ended), full_first (the first frame read while
 * the window covered the whole screen; -1 if never) and full_missing (how many frames from
 * that one to the last were never read). Exit status 0, or 2 on an error. */
#define _DEFAULT_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { Blocks = 14, NumberBits = 12, MaxFrames = 1 << NumberBits, MaxFrames2 = 256 };

static double now_s(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

static int ignore_x_error(Display* d, XErrorEvent* e) {
    (void)d, (void)e;  // the window went away: the watch ends on its own
    return 0;
}

/* Reads the bar code across the row at 1/12 of the picture's height; -1 when the row does not
 * hold one (another picture, a scaled edge, a frame half drawn). */
static int read_number(Display* d, Window w, int rx, int ry, int rw, int rh) {
    if (rw < Blocks * 2 || rh < 12) return -1;
    int y = ry + rh / 12;
    // A window may reach beyond the screen; the server only gives what is on it.
    int sx, sy;
    Window ignored;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), rx, y, &sx, &sy, &ignored);
    int left = sx < 0 ? -sx : 0;
    int right =
        sx + rw > DisplayWidth(d, DefaultScreen(d)) ? DisplayWidth(d, DefaultScreen(d)) - sx : rw;
    if (sy < 0 || sy >= DisplayHeight(d, DefaultScreen(d)) || right - left < Blocks) return -1;
    XImage* row = XGetImage(d, w, rx + left, y, (unsigned)(right - left), 1, AllPlanes, ZPixmap);
    if (!row) return -1;
    int number = 0, valid = 1;
    for (int b = 0; b < Blocks && valid; ++b) {
        int at = (int)((b + 0.5) * rw / Blocks);
        if (at < left || at >= right) {
            valid = 0;
            break;
        }
        unsigned long p = XGetPixel(row, at - left, 0);
        int luma = (int)(((p >> 16) & 255) * 299 + ((p >> 8) & 255) * 587 + (p & 255) * 114) / 1000;
        int bit = luma > 170 ? 1 : luma < 85 ? 0 : -1;
        if (bit < 0)
            valid = 0;
        else if (b < NumberBits)
            number |= bit << b;
        else if (bit != (b == NumberBits))
            valid = 0;
    }
    XDestroyImage(row);
    return valid ? number : -1;
}

static void print_missing(const unsigned char* seen, int last) {
    printf("missing");
    int any = 0;
    for (int i = 0; i <= last; ++i) {
        if (seen[i]) continue;
        int j = i;
        while (j + 1 <= last && !seen[j + 1]) ++j;
        printf(i == j ? " %d" : " %d-%d", i, j);
        any = 1;
        i = j;
    }
    printf(any ? "\n" : " none\n");
}

static Window client_of(Window frame, Window (*pairs)[2], int count) {
    for (int i = count - 1; i >= 0; --i)
        if (pairs[i][0] == frame) return pairs[i][1];
    return frame;
}

int main(int argc, char** argv) {
    Window window = 0;
    int rect[4] = {0, 0, 0, 0}, fixedRect = 0, inset[4] = {0, 0, 0, 0}, last = 899;
    double quiet = 1.5, timeout = 120;
    int i = 1;
    for (; i < argc; ++i) {
        if (!strcmp(argv[i], "--window") && i + 1 < argc)
            window = strtoul(argv[++i], NULL, 0);
        else if (!strcmp(argv[i], "--rect") && i + 1 < argc)
            fixedRect =
                sscanf(argv[++i], "%d,%d,%d,%d", &rect[0], &rect[1], &rect[2], &rect[3]) == 4;
        else if (!strcmp(argv[i], "--inset") && i + 1 < argc)
            sscanf(argv[++i], "%d,%d,%d,%d", &inset[0], &inset[1], &inset[2], &inset[3]);
        else if (!strcmp(argv[i], "--last") && i + 1 < argc)
            last = atoi(argv[++i]);
        else if (!strcmp(argv[i], "--quiet") && i + 1 < argc)
            quiet = atof(argv[++i]);
        else if (!strcmp(argv[i], "--timeout") && i + 1 < argc)
            timeout = atof(argv[++i]);
        else if (!strcmp(argv[i], "--")) {
            ++i;
            break;
        } else {
            fprintf(stderr, "frame_watch: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if ((!window && i >= argc) || last < 0 || last >= MaxFrames) {
        fprintf(
            stderr,
            "usage: frame_watch --window ID [--rect X,Y,W,H | --inset L,T,R,B] | -- program...\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    int damageEvent, damageError;
    if (!d || !XDamageQueryExtension(d, &damageEvent, &damageError)) {
        fprintf(stderr, "frame_watch: no display with the DAMAGE extension\n");
        return 2;
    }
    XSetErrorHandler(ignore_x_error);
    pid_t child = 0;
    double start = now_s();
    Window pairs[MaxFrames2][2];
    int pairCount = 0;
    if (!window) {
        XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
        XSync(d, False);
        child = fork();
        if (child == 0) {
            close(ConnectionNumber(d));
            execvp(argv[i], argv + i);
            fprintf(stderr, "frame_watch: cannot run %s: %s\n", argv[i], strerror(errno));
            _exit(127);
        }
    }
    Damage damage = window ? XDamageCreate(d, window, XDamageReportNonEmpty) : 0;
    XSync(d, False);

    static unsigned char seen[MaxFrames];
    int presented = 0, first = -1, maxSeen = -1, paints = 0, unreadable = 0, fullFirst = -1;
    const Screen* screen = DefaultScreenOfDisplay(d);
    double firstAt = 0, lastNewAt = 0;
    const char* end = "timeout";
    int childExited = 0;
    for (;;) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (!window && e.type == ReparentNotify && pairCount < MaxFrames2) {
                pairs[pairCount][0] = e.xreparent.parent;
                pairs[pairCount++][1] = e.xreparent.window;
            } else if (!window && e.type == MapNotify && !e.xmap.override_redirect) {
                window = client_of(e.xmap.window, pairs, pairCount);
                damage = XDamageCreate(d, window, XDamageReportNonEmpty);
                XSelectInput(d, DefaultRootWindow(d), NoEventMask);
            } else if (window && e.type == damageEvent + XDamageNotify) {
                XDamageSubtract(d, damage, None, None);
                ++paints;
                int x = rect[0], y = rect[1], w = rect[2], h = rect[3];
                XWindowAttributes a;
                if (!XGetWindowAttributes(d, window, &a)) continue;
                const int full = a.width >= screen->width && a.height >= screen->height;
                if (!fixedRect) {
                    x = inset[0], y = inset[1];
                    w = a.width - inset[0] - inset[2], h = a.height - inset[1] - inset[3];
                }
                int n = read_number(d, window, x, y, w, h);
                if (n < 0 || n > last) {
                    ++unreadable;
                    continue;
                }
                // Rewound: the numbers start again after most of the clip was seen (a
                // picture left over from an earlier play does not count).
                if (!child && presented > last / 2 && maxSeen >= last - 30 && n < 30) {
                    end = "rewound";
                    goto done;
                }
                if (full && fullFirst < 0) fullFirst = n;
                if (!seen[n]) {
                    seen[n] = 1, ++presented, lastNewAt = now_s();
                    if (first < 0) first = n, firstAt = lastNewAt;
                }
                if (n > maxSeen) maxSeen = n;
            }
        }
        double t = now_s();
        if (!child && presented > last / 2 && maxSeen >= last - 30 && t - lastNewAt > quiet) {
            end = "quiet";
            break;
        }
        if (t - start > timeout) break;
        if (child && waitpid(child, NULL, WNOHANG) == child) {
            childExited = 1;
            end = "exited";
            break;
        }
        struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, 20);
    }
done:
    printf("presented %d\nfirst %d\nlast %d\n", presented, first, maxSeen);
    print_missing(seen, last);
    printf("paints %d\nunreadable %d\nseconds %.3f\nend %s\n", paints, unreadable,
           presented ? lastNewAt - firstAt : 0.0, end);
    int fullMissing = 0;
    for (int k = fullFirst; fullFirst >= 0 && k <= last; ++k) fullMissing += !seen[k];
    printf("full_first %d\nfull_missing %d\n", fullFirst, fullMissing);
    fflush(stdout);
    if (child && !childExited) {
        kill(child, SIGTERM);
        waitpid(child, NULL, 0);
    }
    XCloseDisplay(d);
    return 0;
}
