/* First-open timing from the outside, for a build whose insides the benchmark cannot reach (the Win32
 * build under Wine): starts the program, waits for its main window, then plays a road of clicks through
 * the X server (XTest), and times each marked click to the first paint of the window it opens: the first
 * Damage report on that window after it was mapped.
 *
 *   first_open_x11 POINTS STEP... -- COMMAND [ARGS...]
 *
 * POINTS is what layout_points prints (each control's centre in its window, each window's title). A STEP
 * is "click FormN Control", "dclick FormN Control" (an untimed click, then a pause), or "time FormM click
 * FormN Control" / "time FormM dclick FormN Control" (the click timed until FormM is painted). Prints
 * "first_open_ms_FormM: value" for each timed step. Exits non-zero when a window does not come. */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <ctype.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "process_tree.h"
#include "watch_x11.h"

enum { kMaxPoints = 512, kMaxWindows = 256 };

typedef struct {
    char form[32], control[64], title[128]; /* a title line has control "@title" */
    int x, y;
} Point;

static Point points[kMaxPoints];
static int point_count;
static Display* display;
static WindowSearch search;
static int damage_event, damage_error;
/* Every top-level window seen created, with its damage object. */
static Window watched[kMaxWindows];
static int watched_count;

static const char* title_of(const char* form) {
    for (int i = 0; i < point_count; ++i)
        if (strcmp(points[i].form, form) == 0 && strcmp(points[i].control, "@title") == 0) return points[i].title;
    return NULL;
}

static const Point* point_of(const char* form, const char* control) {
    for (int i = 0; i < point_count; ++i)
        if (strcmp(points[i].form, form) == 0 && strcmp(points[i].control, control) == 0) return &points[i];
    fprintf(stderr, "first_open_x11: no control %s in %s\n", control, form);
    exit(2);
}

static void read_points(const char* path) {
    FILE* f = fopen(path, "r");
    if (f == NULL) {
        perror(path);
        exit(2);
    }
    char line[512];
    while (fgets(line, sizeof line, f) != NULL && point_count < kMaxPoints) {
        line[strcspn(line, "\n")] = '\0';
        Point* p = &points[point_count];
        char rest[256] = "";
        if (sscanf(line, "%31s %63s %255[^\n]", p->form, p->control, rest) < 2) continue;
        if (strcmp(p->control, "@title") == 0) {
            snprintf(p->title, sizeof p->title, "%s", rest);
        } else if (sscanf(rest, "%d %d", &p->x, &p->y) != 2) {
            continue;
        }
        ++point_count;
    }
    fclose(f);
}

static void watch(Window window) {
    if (watched_count == kMaxWindows) return;
    watched[watched_count++] = window;
    XSelectInput(display, window, PropertyChangeMask | StructureNotifyMask);
    XDamageCreate(display, window, XDamageReportNonEmpty);
}

/* The viewable top-level window with the title, or None. */
static Window find_window(const char* title) {
    for (int i = 0; i < watched_count; ++i)
        if (has_title(&search, watched[i], title) && viewable(display, watched[i])) return watched[i];
    return None;
}

/* Handles events until the window titled `title` is mapped and, when `painted` is set, damaged after
   that. Returns the time it happened, or a negative value at the deadline. */
static double wait_for(const char* title, int painted, double deadline, Window* found) {
    Window target = None;
    const int fd = ConnectionNumber(display);
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify && event.xcreatewindow.parent == DefaultRootWindow(display)) {
                watch(event.xcreatewindow.window);
            } else if (event.type == MapNotify || event.type == PropertyNotify) {
                const Window window = event.type == MapNotify ? event.xmap.window : event.xproperty.window;
                if (target == None && has_title(&search, window, title) && viewable(display, window)) {
                    target = window;
                    if (!painted) {
                        *found = target;
                        return now_ms();
                    }
                }
            } else if (event.type == damage_event + XDamageNotify) {
                const XDamageNotifyEvent* damage = (const XDamageNotifyEvent*)&event;
                XDamageSubtract(display, damage->damage, None, None);
                if (target != None && damage->drawable == target) {
                    *found = target;
                    return now_ms();
                }
            }
        }
        const double left = deadline - now_ms();
        if (left <= 0) return -1.0;
        struct pollfd p = {.fd = fd, .events = POLLIN};
        poll(&p, 1, left > 20 ? 20 : (int)left + 1);
    }
}

/* Handles whatever comes in for a while: the program settles between two steps. */
static void pause_ms(double ms) {
    Window ignored;
    wait_for("\001never", 0, now_ms() + ms, &ignored);
}

/* Clicks (or double-clicks) the control the way a hand does, and returns the moment of the event that
   decides: the release of a click, the second press of a double-click. 0 when the window is not there. */
static double click_at(const char* form, const char* control, int twice) {
    const char* title = title_of(form);
    const Point* p = point_of(form, control);
    const Window window = title != NULL ? find_window(title) : None;
    if (window == None) {
        fprintf(stderr, "first_open_x11: %s is not on the screen\n", form);
        return 0;
    }
    int x, y;
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), p->x, p->y, &x, &y, &child);
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XSync(display, False);
    usleep(20000);
    double decided = 0;
    for (int i = 0; i < (twice ? 2 : 1); ++i) {
        if (i == 1) {
            usleep(60000);
            decided = now_ms();
        }
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XSync(display, False);
        usleep(20000);
        if (!twice) decided = now_ms();
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
    }
    return decided;
}

int main(int argc, char** argv) {
    int dash = 0;
    for (int i = 1; i < argc; ++i)
        if (strcmp(argv[i], "--") == 0) {
            dash = i;
            break;
        }
    if (argc < 4 || dash < 2 || dash + 1 >= argc) {
        fprintf(stderr, "usage: first_open_x11 POINTS STEP... -- COMMAND [ARGS...]\n");
        return 2;
    }
    read_points(argv[1]);
    display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "first_open_x11: cannot open display\n");
        return 1;
    }
    int event, error, major, minor;
    if (!XDamageQueryExtension(display, &damage_event, &damage_error) ||
        !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        fprintf(stderr, "first_open_x11: the X server lacks DAMAGE or XTEST\n");
        return 1;
    }
    XSetErrorHandler(ignore_x_errors);
    search = window_search(display);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        execvp(argv[dash + 1], &argv[dash + 1]);
        perror(argv[dash + 1]);
        _exit(127);
    }
    setpgid(child, child);
    int status = 0;
    Window window = None;
    if (wait_for(title_of("Form1") != NULL ? title_of("Form1") : "", 1, now_ms() + 60000.0, &window) < 0) {
        fprintf(stderr, "first_open_x11: the main window did not come\n");
        end_tree(child);
        return 1;
    }
    pause_ms(500);

    for (int i = 2; i < dash && status == 0; ++i) {
        char w[5][64] = {{0}};
        const int n = sscanf(argv[i], "%63s %63s %63s %63s %63s", w[0], w[1], w[2], w[3], w[4]);
        const int timed = strcmp(w[0], "time") == 0;
        /* "click FormN Control" or "time FormM click FormN Control" */
        const char* opens = timed ? w[1] : NULL;
        char(*act)[64] = timed ? &w[2] : &w[0];
        const char* action = act[0];
        const char* form = act[1];
        const char* control = act[2];
        const char* title = opens != NULL ? title_of(opens) : "";
        if (n != (timed ? 5 : 3) || (strcmp(action, "click") != 0 && strcmp(action, "dclick") != 0) || title == NULL) {
            fprintf(stderr, "first_open_x11: bad step '%s'\n", argv[i]);
            status = 2;
            break;
        }
        const double start = click_at(form, control, strcmp(action, "dclick") == 0);
        if (start == 0) {
            status = 1;
            break;
        }
        if (timed) {
            const double painted = wait_for(title, 1, start + 10000.0, &window);
            if (painted < 0) {
                fprintf(stderr, "first_open_x11: %s was not painted\n", opens);
                status = 1;
                break;
            }
            printf("first_open_ms_%s: %.2f\n", opens, painted - start);
            fflush(stdout);
        }
        pause_ms(300);
    }
    end_tree(child);
    XCloseDisplay(display);
    return status;
}
