/* Stays connected to the X server, doing nothing, until it is ended: the idle client that keeps an Xvfb
 * from resetting between the benchmark's other clients.
 *
 *   hold_display &      (on $DISPLAY) */
#include <X11/Xlib.h>
#include <stdio.h>
#include <unistd.h>

int main(void) {
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "hold_display: cannot open display %s\n", XDisplayName(NULL));
        return 1;
    }
    for (;;) pause();
}
