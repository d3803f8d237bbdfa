/* Start-up harness: starts each command in turn, waits until a window with the given title is mapped and
 * then first painted, and notes the milliseconds from the start of the command to both moments and the
 * memory of the process; then ends the command (and its children) and starts the next one. The commands
 * run in ABBA order (a, b, b, a, a, b, ...; with three, a b c c b a ...) so that a drift of the machine,
 * and whatever one program leaves behind for the next, touches every command alike.
 *
 *   measure_start [--title T] [--runs N] [--warmup W] [--timeout-ms MS] [--gap-ms MS] [--verbose]
 *                 [--reference LABEL] [--samples FILE]
 *                 -- LABEL COMMAND [ARGS...] [-- LABEL COMMAND [ARGS...]]...
 *   measure_start --hold     stays connected, doing nothing, until it is ended (the idle client that
 *                            keeps an Xvfb from resetting between the benchmark's other clients)
 *   measure_start --median-ci
 *                            reads one number a line and prints "median [low, high]"
 *
 * Prints one "name: value [low, high]" line per figure: the median over the counted runs and its
 * bootstrap 95 % interval. LABEL_paint_ms, to the first paint: the first damage of the titled window after
 * its mapping (XDamage), the moment its first frame reaches the server; LABEL_startup_ms, to the mapping;
 * LABEL_rss_kb and LABEL_anon_kb, the resident set and its anonymous part once the program has gone quiet
 * after its first paint (unchanged for 100 ms: the window painted, its caches filled); LABEL_rss_at_paint_kb,
 * the resident set when the first paint was seen; LABEL_hwm_kb, the peak resident set by then; LABEL_first_ms, the very
 * first run of LABEL (a warm-up run when W > 0). With --reference, LABEL_paint_ratio, LABEL_startup_ratio,
 * LABEL_rss_ratio and LABEL_anon_ratio of every other command against the reference, each with the
 * bootstrap interval of the ratio of medians (the rounds resampled together, so that the pairing of the
 * ABBA order is kept). --samples writes every counted run, one line each.
 *
 * Why the memory figures wait for quiet: when its first frame reaches the server the program may still be
 * filling caches (the style's pixmaps, glyphs, the rest of that paint's work), so the resident set then
 * depends on the moment the harness looks, while the quiet figure is the same from run to run.
 *
 * The window is found the way a window manager would see it: MapNotify through SubstructureNotifyMask on
 * the root window, and on every new child of the root as well (a reparenting window manager maps the
 * client inside its frame); the mapped window and its children are checked for WM_NAME and _NET_WM_NAME,
 * and a title set after mapping is caught through PropertyNotify. Every new child of the root gets a
 * damage object when it is created, so that no paint can come before the harness watches for it.
 *
 * The process whose memory counts is the started one, or, when it starts others (Wine's loader, the
 * preloader and the program), the descendant whose command line names the program's .exe, or else the
 * descendant with the largest resident set. This program stays connected to the X server for the whole
 * run, so that an Xvfb without -noreset does not reset between two commands. */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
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

#include "watch_x11.h"

enum { kMaxCommands = 16, kMaxRuns = 1000, kMaxPids = 256 };

typedef struct {
    const char* label;
    char** argv;
    const char* exe; /* basename of a *.exe argument, or NULL */
    double startup_ms[kMaxRuns];
    double paint_ms[kMaxRuns];
    long rss_kb[kMaxRuns];
    long anon_kb[kMaxRuns];
    long rss_at_paint_kb[kMaxRuns];
    long hwm_kb[kMaxRuns];
    int counted;
    double first_ms;
    int ran;
} Command;

static Display* display;
static WindowSearch search;
static const char* title = "Zoddle";
static int verbose;
static int gap_ms = 100; /* pause after each run, so the server is done with the old client */
static int damage_event, damage_error;
static FILE* samples;

/* ---- the process tree ---- */

/* /proc/PID/FILE, opened for reading, or NULL. */
static FILE* open_proc(pid_t pid, const char* file) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/%s", (int)pid, file);
    return fopen(path, "r");
}

/* The start of /proc/PID/FILE in buffer, NUL-terminated: its length, or -1 when it cannot be read. */
static long read_proc(pid_t pid, const char* file, char* buffer, size_t size) {
    FILE* f = open_proc(pid, file);
    if (f == NULL) return -1;
    const size_t n = fread(buffer, 1, size - 1, f);
    fclose(f);
    buffer[n] = '\0';
    return (long)n;
}

static pid_t parent_of(pid_t pid) {
    char buffer[1024];
    if (read_proc(pid, "stat", buffer, sizeof buffer) < 0) return -1;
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
    char line[256];
    FILE* f = open_proc(pid, "status");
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
    char buffer[4096];
    const long n = read_proc(pid, "cmdline", buffer, sizeof buffer);
    if (n < 0) return 0;
    for (long i = 0; i < n; ++i)
        if (buffer[i] == '\0') buffer[i] = ' ';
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

static void drain_events(void) {
    XSync(display, False);
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == damage_event + XDamageNotify)
            XDamageSubtract(display, ((XDamageNotifyEvent*)&event)->damage, None, None);
    }
}

/* Watches a new top-level window: its children's mappings, its title, and whatever is drawn into it. */
static void watch(Window window) {
    XSelectInput(display, window, SubstructureNotifyMask | PropertyChangeMask);
    XDamageCreate(display, window, XDamageReportNonEmpty);
}

/* Waits until the titled window is viewable (*mapped) and then damaged (*painted); returns 1, or 0 at the
   deadline (*mapped stays negative when the window never came), or -2 when the child exited before. */
static int wait_for_window(pid_t child, double deadline, double* mapped, double* painted) {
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
                    if (event.xcreatewindow.parent == DefaultRootWindow(display)) watch(event.xcreatewindow.window);
                    break;
                case MapNotify:
                    candidate = event.xmap.window;
                    break;
                case PropertyNotify:
                    if (event.xproperty.atom == XA_WM_NAME || event.xproperty.atom == search.net_wm_name)
                        candidate = event.xproperty.window;
                    break;
                default:
                    if (event.type == damage_event + XDamageNotify) {
                        const XDamageNotifyEvent* damage = (const XDamageNotifyEvent*)&event;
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
                const Window found = titled(&search, candidate, title, 2);
                if (found != None && viewable(display, found)) {
                    target = found;
                    *mapped = now_ms();
                }
            }
        }
        int status;
        if (waitpid(child, &status, WNOHANG) == child) {
            fprintf(stderr, "measure_start: the command ended before its window was %s\n",
                    target == None ? "mapped" : "painted");
            return -2;
        }
        const double left = deadline - now_ms();
        if (left <= 0) return 0;
        struct pollfd p = {.fd = fd, .events = POLLIN};
        poll(&p, 1, left > 20 ? 20 : (int)left + 1);
    }
}

static int run_once(Command* command, int round, double timeout_ms, int counted) {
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
    double mapped, painted;
    const int shown = wait_for_window(child, start + timeout_ms, &mapped, &painted);
    long rss_at_paint = -1, rss = -1, anon = -1, hwm = -1;
    if (shown > 0) {
        const pid_t program = program_process(child, command->exe);
        /* Read once the paint is seen: reading /proc between the mapping and the paint would delay the
           harness's view of the paint. */
        rss_at_paint = rss = status_kb(program, "VmRSS");
        /* Quiet: the same resident set at ten samples 10 ms apart (at most three seconds). */
        for (int same = 0, n = 0; same < 10 && n < 300; ++n) {
            usleep(10000);
            const long now = status_kb(program, "VmRSS");
            same = now == rss ? same + 1 : 0;
            rss = now;
        }
        anon = status_kb(program, "RssAnon");
        hwm = status_kb(program, "VmHWM");
    }
    end_tree(child);
    if (shown <= 0) {
        fprintf(stderr, "measure_start: %s: the window titled \"%s\" was %s\n", command->label, title,
                mapped < 0 ? "never mapped" : "mapped but never painted");
        return 0;
    }
    const double elapsed = mapped - start, paint = painted - start;
    if (command->ran++ == 0) command->first_ms = paint;
    if (verbose)
        fprintf(stderr, "%s%s: mapped at %.1f ms, painted at %.1f ms, %ld kB resident, %ld kB anonymous\n",
                command->label, counted ? "" : " (warm-up)", elapsed, paint, rss, anon);
    if (counted && command->counted < kMaxRuns) {
        const int k = command->counted++;
        command->startup_ms[k] = elapsed;
        command->paint_ms[k] = paint;
        command->rss_kb[k] = rss;
        command->anon_kb[k] = anon;
        command->rss_at_paint_kb[k] = rss_at_paint;
        command->hwm_kb[k] = hwm;
        if (samples != NULL)
            fprintf(samples, "%s round %d map_ms %.2f paint_ms %.2f rss_kb %ld anon_kb %ld hwm_kb %ld\n",
                    command->label, round, elapsed, paint, rss, anon, hwm);
    }
    usleep((useconds_t)gap_ms * 1000u);
    return 1;
}

/* ---- the statistics ---- */

enum { kResamples = 2000 };

static int compare_doubles(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static double median(const double* values, int count) {
    static double sorted[kMaxRuns];
    memcpy(sorted, values, sizeof(double) * (size_t)count);
    qsort(sorted, (size_t)count, sizeof(double), compare_doubles);
    return count % 2 ? sorted[count / 2] : (sorted[count / 2 - 1] + sorted[count / 2]) / 2.0;
}

/* A fixed-seed generator: the same samples give the same interval. */
static unsigned long long random_state = 0x9E3779B97F4A7C15ull;
static int random_below(int n) {
    random_state ^= random_state << 13;
    random_state ^= random_state >> 7;
    random_state ^= random_state << 17;
    return (int)(random_state % (unsigned long long)n);
}

/* The median of a (or of a over b, the two lists resampled with the same indices, which keeps the runs of
   one round together) and its bootstrap 95 % percentile interval. */
static void bootstrap(const double* a, const double* b, int count, double* value, double* low, double* high) {
    static double estimates[kResamples], ra[kMaxRuns], rb[kMaxRuns];
    random_state = 0x9E3779B97F4A7C15ull;
    *value = b != NULL ? median(a, count) / median(b, count) : median(a, count);
    for (int r = 0; r < kResamples; ++r) {
        for (int i = 0; i < count; ++i) {
            const int k = random_below(count);
            ra[i] = a[k];
            if (b != NULL) rb[i] = b[k];
        }
        estimates[r] = b != NULL ? median(ra, count) / median(rb, count) : median(ra, count);
    }
    qsort(estimates, kResamples, sizeof(double), compare_doubles);
    *low = estimates[(int)(0.025 * kResamples)];
    *high = estimates[(int)(0.975 * kResamples) - 1];
}

static void print_median(const char* label, const char* name, const double* values, int count, const char* format) {
    double value, low, high;
    bootstrap(values, NULL, count, &value, &low, &high);
    char line[256];
    snprintf(line, sizeof line, "%%s_%%s: %s [%s, %s]\n", format, format, format);
    printf(line, label, name, value, low, high);
}

static void print_ratio(const char* label, const char* name, const double* a, const double* b, int count) {
    double value, low, high;
    bootstrap(a, b, count, &value, &low, &high);
    printf("%s_%s: %.3f [%.3f, %.3f]\n", label, name, value, low, high);
}

static void to_doubles(const long* values, int count, double* out) {
    for (int i = 0; i < count; ++i) out[i] = (double)values[i];
}

/* --median-ci: one number a line on standard input. */
static int median_ci(void) {
    static double values[kMaxRuns];
    int count = 0;
    while (count < kMaxRuns && scanf("%lf", &values[count]) == 1) ++count;
    if (count == 0) {
        printf("n/a\n");
        return 0;
    }
    double value, low, high;
    bootstrap(values, NULL, count, &value, &low, &high);
    printf("%.2f [%.2f, %.2f]\n", value, low, high);
    return 0;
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
            "                     [--reference LABEL] [--samples FILE]\n"
            "                     -- LABEL COMMAND [ARGS...] [-- LABEL COMMAND [ARGS...]]...\n"
            "       measure_start --hold | --median-ci\n");
    exit(2);
}

int main(int argc, char** argv) {
    int runs = 15, warmup = 2;
    double timeout_ms = 60000.0;
    const char* reference = NULL;
    int i = 1;
    for (; i < argc && strcmp(argv[i], "--") != 0; ++i) {
        if (strcmp(argv[i], "--title") == 0 && i + 1 < argc) title = argv[++i];
        else if (strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = atoi(argv[++i]);
        else if (strcmp(argv[i], "--warmup") == 0 && i + 1 < argc) warmup = atoi(argv[++i]);
        else if (strcmp(argv[i], "--timeout-ms") == 0 && i + 1 < argc) timeout_ms = atof(argv[++i]);
        else if (strcmp(argv[i], "--gap-ms") == 0 && i + 1 < argc) gap_ms = atoi(argv[++i]);
        else if (strcmp(argv[i], "--reference") == 0 && i + 1 < argc) reference = argv[++i];
        else if (strcmp(argv[i], "--samples") == 0 && i + 1 < argc) {
            samples = fopen(argv[++i], "w");
            if (samples == NULL) {
                perror(argv[i]);
                return 2;
            }
        } else if (strcmp(argv[i], "--verbose") == 0) verbose = 1;
        else if (strcmp(argv[i], "--hold") == 0) return hold();
        else if (strcmp(argv[i], "--median-ci") == 0) return median_ci();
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
    const Command* base = NULL;
    for (int c = 0; c < count && reference != NULL; ++c)
        if (strcmp(commands[c].label, reference) == 0) base = &commands[c];
    if (reference != NULL && base == NULL) usage();

    display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "measure_start: cannot open display %s\n", XDisplayName(NULL));
        return 1;
    }
    if (!XDamageQueryExtension(display, &damage_event, &damage_error)) {
        fprintf(stderr, "measure_start: the X server has no DAMAGE extension\n");
        return 1;
    }
    XSetErrorHandler(ignore_x_errors);
    search = window_search(display);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    /* Frames already on the screen (a running window manager's) are watched as well. */
    Window root, parent, *children = NULL;
    unsigned int existing = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &existing)) {
        for (unsigned int k = 0; k < existing; ++k)
            XSelectInput(display, children[k], SubstructureNotifyMask | PropertyChangeMask);
        if (children != NULL) XFree(children);
    }

    /* ABBA: forwards in even rounds, backwards in odd ones. */
    int failures = 0;
    for (int round = 0; round < warmup + runs; ++round)
        for (int k = 0; k < count; ++k) {
            Command* command = &commands[round % 2 ? count - 1 - k : k];
            if (!run_once(command, round, timeout_ms, round >= warmup) && ++failures > 3) {
                fprintf(stderr, "measure_start: giving up after %d failed runs\n", failures);
                return 1;
            }
        }

    static double a[kMaxRuns], b[kMaxRuns];
    for (int c = 0; c < count; ++c) {
        const Command* command = &commands[c];
        const int n = command->counted;
        if (n == 0) continue;
        const char* label = command->label;
        printf("%s_first_ms: %.1f\n", label, command->first_ms);
        print_median(label, "paint_ms", command->paint_ms, n, "%.2f");
        print_median(label, "startup_ms", command->startup_ms, n, "%.2f");
        to_doubles(command->rss_kb, n, a);
        print_median(label, "rss_kb", a, n, "%.0f");
        to_doubles(command->anon_kb, n, a);
        print_median(label, "anon_kb", a, n, "%.0f");
        to_doubles(command->rss_at_paint_kb, n, a);
        print_median(label, "rss_at_paint_kb", a, n, "%.0f");
        to_doubles(command->hwm_kb, n, a);
        print_median(label, "hwm_kb", a, n, "%.0f");
        printf("%s_runs: %d\n", label, n);
    }
    for (int c = 0; c < count && base != NULL; ++c) {
        const Command* command = &commands[c];
        const int n = command->counted < base->counted ? command->counted : base->counted;
        if (command == base || n == 0) continue;
        print_ratio(command->label, "paint_ratio", command->paint_ms, base->paint_ms, n);
        print_ratio(command->label, "startup_ratio", command->startup_ms, base->startup_ms, n);
        to_doubles(command->rss_kb, n, a);
        to_doubles(base->rss_kb, n, b);
        print_ratio(command->label, "rss_ratio", a, b, n);
        to_doubles(command->anon_kb, n, a);
        to_doubles(base->anon_kb, n, b);
        print_ratio(command->label, "anon_ratio", a, b, n);
    }
    if (samples != NULL) fclose(samples);
    XCloseDisplay(display);
    return failures > 0;
}
