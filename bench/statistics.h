/* Medians and their bootstrap 95 % percentile intervals (2000 resamples from a fixed seed, so the same
 * samples always give the same interval), for the bench's figures. */
#pragma once

enum { kMaxSamples = 1000 };

/* The median of count values (count <= kMaxSamples). */
double median(const double* values, int count);

/* With b NULL: the median of a and its interval. Otherwise the ratio of the median of a to that of b, the
   two lists resampled with the same indices (a[i] and b[i] are one round of an ABBA run, and stay
   together), and its interval. */
void bootstrap(const double* a, const double* b, int count, double* value, double* low, double* high);
