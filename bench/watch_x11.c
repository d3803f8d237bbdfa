#define _GNU_SOURCE
#include "watch_x11.h"

#include <X11/Xatom.h>
#include <string.h>
#include <time.h>

double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

int ignore_x_errors(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

WindowSearch window_search(Display* display) {
    WindowSearch search = {display, XInternAtom(display, "_NET_WM_NAME", False),
                           XInternAtom(display, "UTF8_STRING", False)};
    return search;
}

int has_title(const WindowSearch* search, Window window, const char* title) {
    int found = 0;
    char* name = NULL;
    if (XFetchName(search->display, window, &name) && name != NULL) {
        found = strcmp(name, title) == 0;
        XFree(name);
    }
    if (found) return 1;
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = NULL;
    if (XGetWindowProperty(search->display, window, search->net_wm_name, 0, 1024, False, search->utf8_string, &type,
                           &format, &items, &after, &data) == Success &&
        data != NULL) {
        found = type == search->utf8_string && format == 8 && items == strlen(title) &&
                memcmp(data, title, items) == 0;
        XFree(data);
    }
    return found;
}

Window titled(const WindowSearch* search, Window window, const char* title, int depth) {
    if (has_title(search, window, title)) return window;
    if (depth == 0) return None;
    Window root, parent, *children = NULL;
    unsigned int count = 0;
    Window found = None;
    if (XQueryTree(search->display, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && found == None; ++i)
            found = titled(search, children[i], title, depth - 1);
        if (children != NULL) XFree(children);
    }
    return found;
}

int viewable(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}
