/* Waiting for a started program's window the way a window manager sees it, and for its first paint.
 *
 * The window is found through MapNotify (SubstructureNotifyMask on the root window, and on every new
 * child of the root as well: a reparenting window manager maps the client inside its frame); the mapped
 * window and its children are checked for WM_NAME and _NET_WM_NAME, and a title set after mapping is
 * caught through PropertyNotify. Every new child of the root gets a damage object when it is created, so
 * that no paint can come before the watch looks for it: the first damage of the titled window after its
 * mapping is the moment its first frame reaches the server. */
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include "watch_x11.h"

typedef struct {
    Display* display;
    WindowSearch search;
    int damage_event;
    const char* title;
} PaintWatch;

/* Connects to $DISPLAY and watches the root window and the frames already on it for windows titled
   title. Returns 0, or prints why not (no display, no DAMAGE extension) and returns 1. */
int paint_watch_open(PaintWatch* watch, const char* title);

/* Forgets whatever the server reported so far (the previous program's windows). */
void paint_watch_drain(PaintWatch* watch);

/* Waits until the titled window is viewable (*mapped, in now_ms) and then damaged (*painted); returns 1,
   or 0 at the deadline (*mapped stays negative when the window never came), or -2 when child exited
   before. */
int paint_watch_wait(PaintWatch* watch, pid_t child, double deadline, double* mapped, double* painted);

void paint_watch_close(PaintWatch* watch);
