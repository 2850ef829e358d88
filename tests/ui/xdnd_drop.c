/* A drag source for the UI tests: drops a text/uri-list on a window through the XDND
 * protocol, as a file manager does, without a pointer drag (xdotool cannot drag out of
 * another program).
 *
 *   xdnd_drop WINDOW X Y URI...
 *
 * WINDOW is the top-level window that takes the drop, X and Y the root position of the
 * drop, each URI one line of the list. Prints "accepted" and exits 0 when the window took
 * the drop and finished it, prints "refused" and exits 2 when it refused the drag, exits 1
 * on anything else (no answer within 10 s, a window that does not take drops). */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>

static Display* dpy;
static Window source, target;
static Atom aAware, aEnter, aPosition, aStatus, aDrop, aFinished, aLeave, aSelection, aCopy,
    aUriList;
static char* uriList;
static Time stamp;

static double Now(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

static void Send(Atom type, long l1, long l2, long l3, long l4) {
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.display = dpy;
    e.xclient.window = target;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)source;
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent(dpy, target, False, NoEventMask, &e);
    XFlush(dpy);
}

/* Hands the list to whoever asks for the selection while the drop is under way. */
static void AnswerSelectionRequest(XSelectionRequestEvent* r) {
    XEvent reply;
    memset(&reply, 0, sizeof reply);
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = r->requestor;
    reply.xselection.selection = r->selection;
    reply.xselection.target = r->target;
    reply.xselection.time = r->time;
    reply.xselection.property = None;
    if (r->selection == aSelection && r->target == aUriList) {
        Atom property = r->property != None ? r->property : r->target;
        XChangeProperty(dpy, r->requestor, property, aUriList, 8, PropModeReplace,
                        (unsigned char*)uriList, (int)strlen(uriList));
        reply.xselection.property = property;
    }
    XSendEvent(dpy, r->requestor, False, NoEventMask, &reply);
    XFlush(dpy);
}

/* Waits for a client message of the given type to the source, answering selection requests
 * meanwhile. Returns 0 on a timeout. */
static int WaitFor(Atom type, XClientMessageEvent* out, double seconds) {
    const double deadline = Now() + seconds;
    int fd = ConnectionNumber(dpy);
    while (Now() < deadline) {
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type == SelectionRequest) AnswerSelectionRequest(&e.xselectionrequest);
            if (e.type == ClientMessage && e.xclient.message_type == type) {
                *out = e.xclient;
                return 1;
            }
        }
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(fd, &fds);
        struct timeval tv = {0, 20000};
        select(fd + 1, &fds, NULL, NULL, &tv);
    }
    return 0;
}

/* A server time stamp: the time of a property change on our own window. */
static Time ServerTime(void) {
    XEvent e;
    XChangeProperty(dpy, source, XA_WM_NAME, XA_STRING, 8, PropModeAppend, NULL, 0);
    XFlush(dpy);
    do XWindowEvent(dpy, source, PropertyChangeMask, &e);
    while (e.type != PropertyNotify);
    return e.xproperty.time;
}

int main(int argc, char** argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: %s WINDOW X Y URI...\n", argv[0]);
        return 1;
    }
    dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "no display\n");
        return 1;
    }
    target = (Window)strtoul(argv[1], NULL, 0);
    const long x = strtol(argv[2], NULL, 10), y = strtol(argv[3], NULL, 10);
    size_t size = 1;
    for (int i = 4; i < argc; ++i) size += strlen(argv[i]) + 2;
    uriList = calloc(size, 1);
    for (int i = 4; i < argc; ++i) {
        strcat(uriList, argv[i]);
        strcat(uriList, "\r\n");
    }

    aAware = XInternAtom(dpy, "XdndAware", False);
    aEnter = XInternAtom(dpy, "XdndEnter", False);
    aPosition = XInternAtom(dpy, "XdndPosition", False);
    aStatus = XInternAtom(dpy, "XdndStatus", False);
    aDrop = XInternAtom(dpy, "XdndDrop", False);
    aFinished = XInternAtom(dpy, "XdndFinished", False);
    aLeave = XInternAtom(dpy, "XdndLeave", False);
    aSelection = XInternAtom(dpy, "XdndSelection", False);
    aCopy = XInternAtom(dpy, "XdndActionCopy", False);
    aUriList = XInternAtom(dpy, "text/uri-list", False);

    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    if (XGetWindowProperty(dpy, target, aAware, 0, 1, False, XA_ATOM, &type, &format, &count,
                           &after, &data) != Success ||
        count != 1) {
        fprintf(stderr, "window 0x%lx takes no drops\n", (unsigned long)target);
        return 1;
    }
    long version = *(long*)data;
    XFree(data);
    if (version > 5) version = 5;

    XSetWindowAttributes attributes;
    attributes.event_mask = PropertyChangeMask;
    source = XCreateWindow(dpy, DefaultRootWindow(dpy), -10, -10, 1, 1, 0, CopyFromParent,
                           InputOnly, CopyFromParent, CWEventMask, &attributes);
    stamp = ServerTime();
    XSetSelectionOwner(dpy, aSelection, source, stamp);

    XClientMessageEvent reply;
    Send(aEnter, version << 24, (long)aUriList, 0, 0);
    Send(aPosition, 0, (x << 16) | (y & 0xffff), (long)stamp, (long)aCopy);
    if (!WaitFor(aStatus, &reply, 10)) {
        fprintf(stderr, "no status\n");
        return 1;
    }
    if (!(reply.data.l[1] & 1)) {
        Send(aLeave, 0, 0, 0, 0);
        /* A file manager's window outlives its drag. One that vanished at once would leave
         * its window number to the next drag source while the target still ends this drag. */
        WaitFor(aFinished, &reply, 0.3);
        puts("refused");
        return 2;
    }
    Send(aDrop, 0, (long)stamp, 0, 0);
    if (!WaitFor(aFinished, &reply, 10)) {
        fprintf(stderr, "no finish\n");
        return 1;
    }
    puts("accepted");
    XCloseDisplay(dpy);
    return 0;
}
