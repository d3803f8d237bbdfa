/* Start-up harness: starts each command in turn, waits until a window with the given title is mapped and
 * then first painted (first_paint.h), and notes the milliseconds from the start of the command to both
 * moments and the memory of the process (process_tree.h); then ends the command (and its children) and
 * starts the next one. The commands run in ABBA order (a, b, b, a, a, b, ...; with three, a b c c b a ...)
 * so that a drift of the machine, and whatever one program leaves behind for the next, touches every
 * command alike.
 *
 *   measure_start [--title T] [--runs N] [--warmup W] [--timeout-ms MS] [--gap-ms MS] [--verbose]
 *                 [--reference LABEL] [--samples FILE]
 *                 -- LABEL COMMAND [ARGS...] [-- LABEL COMMAND [ARGS...]]...
 *
 * Prints one "name: value [low, high]" line per figure: the median over the counted runs and its
 * bootstrap 95 % interval (statistics.h). LABEL_paint_ms, to the first paint; LABEL_startup_ms, to the
 * mapping; LABEL_rss_kb and LABEL_anon_kb, the resident set and its anonymous part once the program has
 * gone quiet after its first paint (unchanged for 100 ms: the window painted, its caches filled);
 * LABEL_rss_at_paint_kb, the resident set when the first paint was seen; LABEL_hwm_kb, the peak resident
 * set by then; LABEL_first_ms, the very first run of LABEL (a warm-up run when W > 0). With --reference,
 * LABEL_paint_ratio, LABEL_startup_ratio, LABEL_rss_ratio and LABEL_anon_ratio of every other command
 * against the reference, each with the bootstrap interval of the ratio of medians (the rounds resampled
 * together, so that the pairing of the ABBA order is kept). --samples writes every counted run, one line
 * each.
 *
 * Why the memory figures wait for quiet: when its first frame reaches the server the program may still be
 * filling caches (the style's pixmaps, glyphs, the rest of that paint's work), so the resident set then
 * depends on the moment the harness looks, while the quiet figure is the same from run to run.
 *
 * The process whose memory counts is the started one, or, when it starts others (Wine's loader, the
 * preloader and the program), the descendant whose command line names the program's .exe, or else the
 * descendant with the largest resident set. This program stays connected to the X server for the whole
 * run, so that an Xvfb without -noreset does not reset between two commands. */
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/types.h>
#include <unistd.h>

#include "first_paint.h"
#include "process_tree.h"
#include "statistics.h"

enum { kMaxCommands = 16, kMaxRuns = kMaxSamples };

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

static PaintWatch paint_watch;
static int verbose;
static int gap_ms = 100; /* pause after each run, so the server is done with the old client */
static FILE* samples;

/* ---- one run ---- */

static int run_once(Command* command, int round, double timeout_ms, int counted) {
    paint_watch_drain(&paint_watch);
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
    const int shown = paint_watch_wait(&paint_watch, child, start + timeout_ms, &mapped, &painted);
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
        fprintf(stderr, "measure_start: %s: the window titled \"%s\" was %s\n", command->label, paint_watch.title,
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

/* ---- the figures ---- */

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

static void print_figures(const Command* commands, int count, const Command* base) {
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
}

/* ---- the command line ---- */

static void usage(void) {
    fprintf(stderr,
            "usage: measure_start [--title T] [--runs N] [--warmup W] [--timeout-ms MS] [--gap-ms MS] [--verbose]\n"
            "                     [--reference LABEL] [--samples FILE]\n"
            "                     -- LABEL COMMAND [ARGS...] [-- LABEL COMMAND [ARGS...]]...\n");
    exit(2);
}

int main(int argc, char** argv) {
    const char* title = "Zoddle";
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

    if (paint_watch_open(&paint_watch, title) != 0) return 1;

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

    print_figures(commands, count, base);
    if (samples != NULL) fclose(samples);
    paint_watch_close(&paint_watch);
    return failures > 0;
}
