/* A started command's processes, read from /proc: which of them is the program (the command itself, or
 * the program a loader such as Wine's starts in turn), its memory, and ending all of them. */
#pragma once

#include <sys/types.h>

/* The kB value of FIELD ("VmRSS", "RssAnon", "VmHWM", ...) in /proc/PID/status, or -1. */
long status_kb(pid_t pid, const char* field);

/* The process whose memory is the program's: of the started process root and its descendants, the
   deepest whose command line names exe (the basename of the program's .exe, or NULL), or else the one
   with the largest resident set. The wine script and Wine's loader name the .exe as well, but the
   program comes after them in a breadth-first walk. */
pid_t program_process(pid_t root, const char* exe);

/* Ends root (started in a process group of its own) and every descendant: SIGTERM, then SIGKILL after
   three seconds; a descendant that left the group is killed as well, so none lives on into the next
   run. Reaps root. */
void end_tree(pid_t root);
