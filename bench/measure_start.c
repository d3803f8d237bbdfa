/* Start-up harness: starts each command in turn, waits until a window with the given title is mapped, and
 * notes the milliseconds from the start of the command to that moment and the resident memory of the
 * process at that moment; then ends the command (and its children) and starts the next one. The commands
 * alternate (a, b, a, b, ...) so that a drift of the machine touches every command alike.
 *
 *   measure_start [--title T] [--runs N] [--warmup W] [--timeout-ms MS] [--gap-ms MS] [--verbose]
 *                 -- LABEL COMMAND [ARGS...] [-- LABEL COMMAND [ARGS...]]...
 *   measure_start --hold     stays connected, doing nothing, until it is ended (the idle client that
 *                            keeps an Xvfb from resetting between the benchmark's other clients)
 *
 * Prints one "name: value" line per figure, medians over the counted runs: LABEL_startup_ms;
 * LABEL_rss_at_map_kb, the resident set when the window was seen mapped; LABEL_rss_kb, the resident set once
 * the program has gone quiet after mapping (unchanged for 100 ms: the window painted, its caches filled);
 * LABEL_hwm_kb, the peak resident set by then; and LABEL_first_ms, the very first run of LABEL (a warm-up
 * run when W > 0).
 *
 * Why both memory figures: the program paints its window as soon as the server says it is exposed, which
 * is the moment this harness sees the mapping, so the resident set at the mapping catches the program either
 * before or after that paint (its backing store, the style's cached pixmaps, the glyphs: about 2.5 MB on Qt)
 * and comes in two modes, while the quiet figure is the same from run to run.
 *
 * The window is found the way a window manager would see it: MapNotify through SubstructureNotifyMask on
 * the root window, and on every new child of the root as well (a reparenting window manager maps the
 * client inside its frame); the mapped window and its children are checked for WM_NAME and _NET_WM_NAME,
 * and a title set after mapping is caught through PropertyNotify.
 *
 * The process whose memory counts is the started one, or, when it starts others (Wine's loader, the
 * preloader and the program), the descendant whose command line names the program's .exe, or else the
 * descendant with the largest resident set. This program stays connected to the X server for the whole
 * run, so that an Xvfb without -noreset does not reset between two commands. */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <ctype.h>
#include <dirent.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kMaxCommands = 16, kMaxRuns = 1000, kMaxPids = 256 };

typedef struct {
    const char* label;
    char** argv;
    const char* exe; /* basename of a *.exe argument, or NULL */
    double startup_ms[kMaxRuns];
    long rss_kb[kMaxRuns];
    long rss_at_map_kb[kMaxRuns];
    long hwm_kb[kMaxRuns];
    int counted;
    double first_ms;
    int ran;
} Command;

static Display* display;
static Atom wm_name, net_wm_name, utf8_string;
static const char* title = "Zoddle";
static int verbose;
static int gap_ms = 100; /* pause after each run, so the server is done with the old client */

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

static int ignore_x_errors(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

/* ---- the process tree ---- */

static pid_t parent_of(pid_t pid) {
    char path[64], buffer[1024];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE* f = fopen(path, "r");
    if (f == NULL) return -1;
    size_t n = fread(buffer, 1, sizeof buffer - 1, f);
    fclose(f);
    buffer[n] = '\0';
    char* close = strrchr(buffer, ')'); /* the command name may hold spaces and parentheses */
    if (close == NULL) return -1;
    char state;
    int ppid;
    if (sscanf(close + 1, " %c %d", &state, &ppid) != 2) return -1;
    return (pid_t)ppid;
}

/* The started process and all its descendants. */
static int process_tree(pid_t root, pid_t* out, int max) {
    int count = 0;
    out[count++] = root;
    for (int changed = 1; changed && count < max;) {
        changed = 0;
        DIR* proc = opendir("/proc");
        if (proc == NULL) break;
        struct dirent* entry;
        while ((entry = readdir(proc)) != NULL && count < max) {
            if (!isdigit((unsigned char)entry->d_name[0])) continue;
            const pid_t pid = (pid_t)atoi(entry->d_name);
            int known = 0;
            for (int i = 0; i < count; ++i) known |= out[i] == pid;
            if (known) continue;
            const pid_t parent = parent_of(pid);
            for (int i = 0; i < count; ++i) {
                if (out[i] == parent) {
                    out[count++] = pid;
                    changed = 1;
                    break;
                }
            }
        }
        closedir(proc);
    }
    return count;
}

static long status_kb(pid_t pid, const char* field) {
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* f = fopen(path, "r");
    if (f == NULL) return -1;
    long value = -1;
    const size_t length = strlen(field);
    while (fgets(line, sizeof line, f) != NULL) {
        if (strncmp(line, field, length) == 0 && line[length] == ':') {
            value = strtol(line + length + 1, NULL, 10);
            break;
        }
    }
    fclose(f);
    return value;
}

static int cmdline_names(pid_t pid, const char* exe) {
    char path[64], buffer[4096];
    snprintf(path, sizeof path, "/proc/%d/cmdline", (int)pid);
    FILE* f = fopen(path, "r");
    if (f == NULL) return 0;
    size_t n = fread(buffer, 1, sizeof buffer - 1, f);
    fclose(f);
    for (size_t i = 0; i < n; ++i)
        if (buffer[i] == '\0') buffer[i] = ' ';
    buffer[n] = '\0';
    /* Wine's loader keeps a path to the program; the wine script before it names it too, so the deepest
       match (the last found in a breadth-first walk) is the program itself. */
    return strcasestr(buffer, exe) != NULL;
}

/* The process whose memory is the program's: see the comment at the top. */
static pid_t program_process(pid_t root, const char* exe) {
    pid_t tree[kMaxPids];
    const int count = process_tree(root, tree, kMaxPids);
    pid_t named = -1, largest = root;
    long largest_rss = -1;
    for (int i = 0; i < count; ++i) {
        const long rss = status_kb(tree[i], "VmRSS");
        if (rss > largest_rss) {
            largest_rss = rss;
            largest = tree[i];
        }
        if (exe != NULL && rss > 0 && cmdline_names(tree[i], exe)) named = tree[i];
    }
    return named > 0 ? named : largest;
}

static void end_tree(pid_t root) {
    pid_t tree[kMaxPids];
    const int count = process_tree(root, tree, kMaxPids);
    kill(-root, SIGTERM);
    for (int i = 0; i < count; ++i) kill(tree[i], SIGTERM);
    const double deadline = now_ms() + 3000.0;
    for (;;) {
        const pid_t done = waitpid(root, NULL, WNOHANG);
        if (done == root || (done < 0 && errno == ECHILD)) break;
        if (now_ms() > deadline) {
            kill(-root, SIGKILL);
            for (int i = 0; i < count; ++i) kill(tree[i], SIGKILL);
            waitpid(root, NULL, 0);
            break;
        }
        usleep(2000);
    }
    /* Descendants that left the group: make sure none of them lives on into the next run. */
    for (int i = 1; i < count; ++i) kill(tree[i], SIGKILL);
}

/* ---- the window ---- */

static int has_title(Window window) {
    int found = 0;
    char* name = NULL;
    if (XFetchName(display, window, &name) && name != NULL) {
        found = strcmp(name, title) == 0;
        XFree(name);
    }
    if (found) return 1;
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = NULL;
    if (XGetWindowProperty(display, window, net_wm_name, 0, 1024, False, utf8_string, &type, &format, &items, &after,
                           &data) == Success &&
        data != NULL) {
        found = type == utf8_string && format == 8 && items == strlen(title) &&
                memcmp(data, title, items) == 0;
        XFree(data);
    }
    return found;
}

/* The window or one of its children (frames of a window manager hold the client one or two levels down). */
static int titled(Window window, int depth) {
    if (has_title(window)) return 1;
    if (depth == 0) return 0;
    Window root, parent, *children = NULL;
    unsigned int count = 0;
    int found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i) found = titled(children[i], depth - 1);
        if (children != NULL) XFree(children);
    }
    return found;
}

static int viewable(Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

static void drain_events(void) {
    XSync(display, False);
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
    }
}

/* Waits until the titled window is viewable; returns the time it was seen, or a negative value at the
   deadline. A child that exits before is reported as a failure too. */
static double wait_for_window(pid_t child, double deadline) {
    const int fd = ConnectionNumber(display);
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            Window candidate = None;
            switch (event.type) {
                case CreateNotify:
                    if (event.xcreatewindow.parent == DefaultRootWindow(display))
                        XSelectInput(display, event.xcreatewindow.window, SubstructureNotifyMask | PropertyChangeMask);
                    break;
                case MapNotify:
                    candidate = event.xmap.window;
                    break;
                case PropertyNotify:
                    if (event.xproperty.atom == wm_name || event.xproperty.atom == net_wm_name)
                        candidate = event.xproperty.window;
                    break;
                default:
                    break;
            }
            if (candidate != None && titled(candidate, 2) && viewable(candidate)) return now_ms();
        }
        int status;
        if (waitpid(child, &status, WNOHANG) == child) {
            fprintf(stderr, "measure_start: the command ended before its window was mapped\n");
            return -2.0;
        }
        const double left = deadline - now_ms();
        if (left <= 0) return -1.0;
        struct pollfd p = {.fd = fd, .events = POLLIN};
        poll(&p, 1, left > 20 ? 20 : (int)left + 1);
    }
}

static int run_once(Command* command, double timeout_ms, int counted) {
    drain_events();
    const double start = now_ms();
    const pid_t child = fork();
    if (child < 0) {
        perror("fork");
        return 0;
    }
    if (child == 0) {
        setpgid(0, 0);
        execvp(command->argv[0], command->argv);
        perror(command->argv[0]);
        _exit(127);
    }
    setpgid(child, child);
    const double mapped = wait_for_window(child, start + timeout_ms);
    long rss_at_map = -1, rss = -1, hwm = -1;
    if (mapped > 0) {
        const pid_t program = program_process(child, command->exe);
        rss_at_map = rss = status_kb(program, "VmRSS");
        /* Quiet: the same resident set at ten samples 10 ms apart (at most three seconds). */
        for (int same = 0, samples = 0; same < 10 && samples < 300; ++samples) {
            usleep(10000);
            const long now = status_kb(program, "VmRSS");
            same = now == rss ? same + 1 : 0;
            rss = now;
        }
        hwm = status_kb(program, "VmHWM");
    }
    end_tree(child);
    if (mapped < 0) {
        fprintf(stderr, "measure_start: %s: no window titled \"%s\" %s\n", command->label, title,
                mapped == -1.0 ? "before the deadline" : "");
        return 0;
    }
    const double elapsed = mapped - start;
    if (command->ran++ == 0) command->first_ms = elapsed;
    if (verbose)
        fprintf(stderr, "%s%s: %.1f ms, %ld kB at the mapping, %ld kB quiet\n", command->label,
                counted ? "" : " (warm-up)", elapsed, rss_at_map, rss);
    if (counted && command->counted < kMaxRuns) {
        command->startup_ms[command->counted] = elapsed;
        command->rss_kb[command->counted] = rss;
        command->rss_at_map_kb[command->counted] = rss_at_map;
        command->hwm_kb[command->counted] = hwm;
        command->counted++;
    }
    usleep((useconds_t)gap_ms * 1000u);
    return 1;
}

static int compare_doubles(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static double median(const double* values, int count) {
    double sorted[kMaxRuns];
    memcpy(sorted, values, sizeof(double) * (size_t)count);
    qsort(sorted, (size_t)count, sizeof(double), compare_doubles);
    return count % 2 ? sorted[count / 2] : (sorted[count / 2 - 1] + sorted[count / 2]) / 2.0;
}

static double median_long(const long* values, int count) {
    double converted[kMaxRuns];
    for (int i = 0; i < count; ++i) converted[i] = (double)values[i];
    return median(converted, count);
}

static int hold(void) {
    display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "measure_start: cannot open display %s\n", XDisplayName(NULL));
        return 1;
    }
    for (;;) pause();
}

static void usage(void) {
    fprintf(stderr,
            "usage: measure_start [--title T] [--runs N] [--warmup W] [--timeout-ms MS] [--gap-ms MS] [--verbose]\n"
            "                     -- LABEL COMMAND [ARGS...] [-- LABEL COMMAND [ARGS...]]...\n");
    exit(2);
}

int main(int argc, char** argv) {
    int runs = 15, warmup = 2;
    double timeout_ms = 60000.0;
    int i = 1;
    for (; i < argc && strcmp(argv[i], "--") != 0; ++i) {
        if (strcmp(argv[i], "--title") == 0 && i + 1 < argc) title = argv[++i];
        else if (strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = atoi(argv[++i]);
        else if (strcmp(argv[i], "--warmup") == 0 && i + 1 < argc) warmup = atoi(argv[++i]);
        else if (strcmp(argv[i], "--timeout-ms") == 0 && i + 1 < argc) timeout_ms = atof(argv[++i]);
        else if (strcmp(argv[i], "--gap-ms") == 0 && i + 1 < argc) gap_ms = atoi(argv[++i]);
        else if (strcmp(argv[i], "--verbose") == 0) verbose = 1;
        else if (strcmp(argv[i], "--hold") == 0) return hold();
        else usage();
    }
    if (runs < 1 || runs > kMaxRuns || warmup < 0) usage();

    static Command commands[kMaxCommands];
    int count = 0;
    while (i < argc && strcmp(argv[i], "--") == 0) {
        argv[i++] = NULL; /* ends the previous command's argument list */
        if (i + 1 >= argc || count == kMaxCommands) usage();
        Command* command = &commands[count++];
        command->label = argv[i++];
        command->argv = &argv[i];
        for (; i < argc && strcmp(argv[i], "--") != 0; ++i) {
            const size_t n = strlen(argv[i]);
            if (n > 4 && strcasecmp(argv[i] + n - 4, ".exe") == 0) {
                const char* slash = strrchr(argv[i], '/');
                command->exe = slash != NULL ? slash + 1 : argv[i];
            }
        }
    }
    if (count == 0 || i != argc) usage();

    display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "measure_start: cannot open display %s\n", XDisplayName(NULL));
        return 1;
    }
    XSetErrorHandler(ignore_x_errors);
    wm_name = XA_WM_NAME;
    net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
    utf8_string = XInternAtom(display, "UTF8_STRING", False);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    /* Frames already on the screen (a running window manager's) are watched as well. */
    Window root, parent, *children = NULL;
    unsigned int existing = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &existing)) {
        for (unsigned int k = 0; k < existing; ++k)
            XSelectInput(display, children[k], SubstructureNotifyMask | PropertyChangeMask);
        if (children != NULL) XFree(children);
    }

    int failures = 0;
    for (int round = 0; round < warmup + runs; ++round)
        for (int c = 0; c < count; ++c)
            if (!run_once(&commands[c], timeout_ms, round >= warmup) && ++failures > 3) {
                fprintf(stderr, "measure_start: giving up after %d failed runs\n", failures);
                return 1;
            }

    for (int c = 0; c < count; ++c) {
        const Command* command = &commands[c];
        if (command->counted == 0) continue;
        printf("%s_first_ms: %.1f\n", command->label, command->first_ms);
        printf("%s_startup_ms: %.1f\n", command->label, median(command->startup_ms, command->counted));
        printf("%s_rss_kb: %.0f\n", command->label, median_long(command->rss_kb, command->counted));
        printf("%s_rss_at_map_kb: %.0f\n", command->label, median_long(command->rss_at_map_kb, command->counted));
        printf("%s_hwm_kb: %.0f\n", command->label, median_long(command->hwm_kb, command->counted));
        printf("%s_runs: %d\n", command->label, command->counted);
    }
    XCloseDisplay(display);
    return failures > 0;
}
