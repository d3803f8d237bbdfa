/*
 * Estimates how far a median, or a ratio of two, can be relied on by recomputing it over samples
 * redrawn with replacement. The spread of the sorted estimates gives the interval. Working arrays
 * and generator state are static, so calls must not overlap, and counts must lie between 1 and
 * kMaxSamples.
 */
#include "statistics.h"

#include <stdlib.h>
#include <string.h>

enum { kResamples = 2000 };

static int compare_doubles(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    /* Gives -1, 0 or 1; a difference such as 0.3 would be cut to 0 as an int. */
    return (x > y) - (x < y);
}

double median(const double* values, int count) {
    static double sorted[kMaxSamples];
    /* Sorting a copy keeps the caller's order, on which the pairing of a and b depends. */
    memcpy(sorted, values, sizeof(double) * (size_t)count);
    qsort(sorted, (size_t)count, sizeof(double), compare_doubles);
    return count % 2 ? sorted[count / 2] : (sorted[count / 2 - 1] + sorted[count / 2]) / 2.0;
}

/* xorshift64, restarted from the same seed for every interval. */
static unsigned long long random_state;
static int random_below(int n) {
    random_state ^= random_state << 13;
    random_state ^= random_state >> 7;
    random_state ^= random_state << 17;
    return (int)(random_state % (unsigned long long)n);
}

void bootstrap(const double* a, const double* b, int count, double* value, double* low, double* high) {
    static double estimates[kResamples], ra[kMaxSamples], rb[kMaxSamples];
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
    /* With 2000 sorted estimates the bounds are indices 50 and 1949, leaving 50 estimates outside
       at each end. */
    qsort(estimates, kResamples, sizeof(double), compare_doubles);
    *low = estimates[(int)(0.025 * kResamples)];
    *high = estimates[(int)(0.975 * kResamples) - 1];
}
