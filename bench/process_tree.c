/*
 * Finds a command's processes through /proc, picks the one to measure and ends them all. Both
 * choosing and ending start from a list of process ids that is built afresh by following parent
 * ids down from the root. Processes may exit while being read, so the readers report failure as -1
 * or 0 and the walk carries on. The feature macro has to precede every include, since it makes
 * strcasestr visible.
 */
#define _GNU_SOURCE
#include "process_tree.h"

#include <ctype.h>
#include <dirent.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "watch_x11.h"

enum { kMaxPids = 256 };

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

/* For "42 (a) b) S 7 ..." the search from the right finds the parenthesis after b, and the scan
   then reads state S and parent 7. */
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

/* The started process and all its descendants, breadth first. */
static int process_tree(pid_t root, pid_t* out, int max) {
    int count = 0;
    out[count++] = root;
    /* A parent always precedes its children in out, and root stays at index 0. Passes repeat
       because a child may be listed before its parent: with root 200, if 300 is a child of 400 and
       is read first, one pass adds 400, the next adds 300, and a last one adds nothing and ends
       the loop. */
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

long status_kb(pid_t pid, const char* field) {
    char line[256];
    FILE* f = open_proc(pid, "status");
    if (f == NULL) return -1;
    long value = -1;
    const size_t length = strlen(field);
    while (fgets(line, sizeof line, f) != NULL) {
        /* The colon test demands the whole name, so "Rss" does not match "RssAnon:". */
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
    /* Arguments are separated by NULs, which would end the string search after the first one. */
    for (long i = 0; i < n; ++i)
        if (buffer[i] == '\0') buffer[i] = ' ';
    return strcasestr(buffer, exe) != NULL;
}

pid_t program_process(pid_t root, const char* exe) {
    pid_t tree[kMaxPids];
    const int count = process_tree(root, tree, kMaxPids);
    /* Starting from root and -1 means root is returned when no resident set can be read. */
    pid_t named = -1, largest = root;
    long largest_rss = -1;
    for (int i = 0; i < count; ++i) {
        const long rss = status_kb(tree[i], "VmRSS");
        if (rss > largest_rss) {
            largest_rss = rss;
            largest = tree[i];
        }
        /* The last match wins, which favours a descendant over the loaders before it. A zombie has
           no VmRSS line and is passed over. */
        if (exe != NULL && rss > 0 && cmdline_names(tree[i], exe)) named = tree[i];
    }
    return named > 0 ? named : largest;
}

void end_tree(pid_t root) {
    pid_t tree[kMaxPids];
    /* Listed before any signal: once a parent dies its children get another parent and could no
       longer be traced to root. */
    const int count = process_tree(root, tree, kMaxPids);
    kill(-root, SIGTERM);
    for (int i = 0; i < count; ++i) kill(tree[i], SIGTERM);
    const double deadline = now_ms() + 3000.0;
    for (;;) {
        const pid_t done = waitpid(root, NULL, WNOHANG);
        /* ECHILD means root was already reaped, as paint_watch_wait does when the command exits
           early. */
        if (done == root || (done < 0 && errno == ECHILD)) break;
        if (now_ms() > deadline) {
            kill(-root, SIGKILL);
            for (int i = 0; i < count; ++i) kill(tree[i], SIGKILL);
            waitpid(root, NULL, 0);
            break;
        }
        usleep(2000);
    }
    /* Starts at 1 because root is reaped by now; this reaches descendants that outlived SIGTERM. */
    for (int i = 1; i < count; ++i) kill(tree[i], SIGKILL);
}
