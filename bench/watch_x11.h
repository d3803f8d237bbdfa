/* What the bench's programs that watch a program's windows from the outside share: their clock, their
 * X error handler, and finding a window by its title the way a window manager sees it (WM_NAME, or
 * _NET_WM_NAME in UTF-8). */
#pragma once

#include <X11/Xlib.h>

/* Milliseconds on the monotonic clock. */
double now_ms(void);

/* An X error handler that lets every error pass: a watched window may go at any moment. */
int ignore_x_errors(Display* d, XErrorEvent* e);

typedef struct {
    Display* display;
    Atom net_wm_name, utf8_string;
} WindowSearch;

/* The atoms the search reads, looked up once on the display. */
WindowSearch window_search(Display* display);

/* Whether the window itself carries the title. */
int has_title(const WindowSearch* search, Window window, const char* title);

/* The window or one of its children, down to depth levels (frames of a window manager hold the client
   one or two levels down), that carries the title, or None. */
Window titled(const WindowSearch* search, Window window, const char* title, int depth);

/* Whether the window is mapped and all its ancestors are. */
int viewable(Display* display, Window window);
