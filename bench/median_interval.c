/* Reads one number a line on standard input and prints "median [low, high]", the median and its bootstrap
 * 95 % interval, or "n/a" when there is none (bench.sh's medians over the first-open runs).
 *
 *   median_interval < numbers */
#include <stdio.h>

#include "statistics.h"

int main(void) {
    static double values[kMaxSamples];
    int count = 0;
    while (count < kMaxSamples && scanf("%lf", &values[count]) == 1) ++count;
    if (count == 0) {
        printf("n/a\n");
        return 0;
    }
    double value, low, high;
    bootstrap(values, NULL, count, &value, &low, &high);
    printf("%.2f [%.2f, %.2f]\n", value, low, high);
    return 0;
}
