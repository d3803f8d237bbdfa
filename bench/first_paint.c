/*
 * Times the mapping and first drawing of a started program's window through events on one X
 * connection. Opening selects events on the root and the windows already there; during the wait, a
 * new child of the root gets a damage object as its creation event is handled. A mapping or title
 * change then proposes a candidate, and once one becomes the target, the next damage to it ends
 * the wait. Drain before starting each program, so that events left by the previous one are not
 * taken for its own.
 */
#include "first_paint.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdio.h>
#include <sys/wait.h>

int paint_watch_open(PaintWatch* watch, const char* title) {
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "measure_start: cannot open display %s\n", XDisplayName(NULL));
        return 1;
    }
    int damage_error;
    if (!XDamageQueryExtension(display, &watch->damage_event, &damage_error)) {
        fprintf(stderr, "measure_start: the X server has no DAMAGE extension\n");
        XCloseDisplay(display);
        return 1;
    }
    /* Xlib's default handler ends the process on an error, and a window can vanish between its
       event and a request that names it. The handler is set for the whole process, not for this
       display alone. */
    XSetErrorHandler(ignore_x_errors);
    watch->display = display;
    watch->search = window_search(display);
    watch->title = title;
    /* Selected before the tree is queried, so a window created in between is still reported. */
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    /* Frames already on the screen (a running window manager's) are watched as well. */
    Window root, parent, *children = NULL;
    unsigned int existing = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &existing)) {
        for (unsigned int k = 0; k < existing; ++k)
            XSelectInput(display, children[k], SubstructureNotifyMask | PropertyChangeMask);
        if (children != NULL) XFree(children);
    }
    return 0;
}

void paint_watch_drain(PaintWatch* watch) {
    /* The round trip brings in the events the server has already generated; False keeps them
       queued, so the loop can empty the damage objects among them. */
    XSync(watch->display, False);
    while (XPending(watch->display)) {
        XEvent event;
        XNextEvent(watch->display, &event);
        if (event.type == watch->damage_event + XDamageNotify)
            XDamageSubtract(watch->display, ((XDamageNotifyEvent*)&event)->damage, None, None);
    }
}

/* Watches a new top-level window: its children's mappings, its title, and whatever is drawn into it. */
static void watch_top_level(Display* display, Window window) {
    XSelectInput(display, window, SubstructureNotifyMask | PropertyChangeMask);
    XDamageCreate(display, window, XDamageReportNonEmpty);
}

int paint_watch_wait(PaintWatch* watch, pid_t child, double deadline, double* mapped, double* painted) {
    Display* display = watch->display;
    const int fd = ConnectionNumber(display);
    Window target = None;
    *mapped = *painted = -1.0;
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            Window candidate = None;
            switch (event.type) {
                case CreateNotify:
                    if (event.xcreatewindow.parent == DefaultRootWindow(display))
                        watch_top_level(display, event.xcreatewindow.window);
                    break;
                case MapNotify:
                    candidate = event.xmap.window;
                    break;
                case PropertyNotify:
                    if (event.xproperty.atom == XA_WM_NAME || event.xproperty.atom == watch->search.net_wm_name)
                        candidate = event.xproperty.window;
                    break;
                default:
                    if (event.type == watch->damage_event + XDamageNotify) {
                        const XDamageNotifyEvent* damage = (const XDamageNotifyEvent*)&event;
                        /* Emptied even when no target is known yet: a damage object at
                           XDamageReportNonEmpty reports again only after it has become empty, so a
                           skipped subtraction would hide the later paint. */
                        XDamageSubtract(display, damage->damage, None, None);
                        /* The titled window itself, or the frame it was created as (the damage object
                           stays with the window it was made for). */
                        if (target != None && damage->drawable == target) {
                            *painted = now_ms();
                            return 1;
                        }
                    }
                    break;
            }
            if (target == None && candidate != None) {
                const Window found = titled(&watch->search, candidate, watch->title, 2);
                /* A title can be set before the window is mapped; the target then stays None and a
                   later MapNotify tries again. */
                if (found != None && viewable(display, found)) {
                    target = found;
                    *mapped = now_ms();
                }
            }
        }
        int status;
        /* Checked after the queue is empty, so a paint already received still counts. This call
           also reaps the child. */
        if (waitpid(child, &status, WNOHANG) == child) {
            fprintf(stderr, "measure_start: the command ended before its window was %s\n",
                    target == None ? "mapped" : "painted");
            return -2;
        }
        const double left = deadline - now_ms();
        if (left <= 0) return 0;
        struct pollfd p = {.fd = fd, .events = POLLIN};
        /* The child's exit does not wake poll, hence the 20 ms cap. Adding 1 turns 0.4 ms left
           into a 1 ms sleep instead of a busy loop. */
        poll(&p, 1, left > 20 ? 20 : (int)left + 1);
    }
}

void paint_watch_close(PaintWatch* watch) {
    XCloseDisplay(watch->display);
}
