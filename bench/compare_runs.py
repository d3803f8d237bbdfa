#!/usr/bin/env python3
"""Two commands of one measure_start run compared round by round, from its --samples file.

    compare_runs.py SAMPLES A B [FIGURE...]

For each figure (paint_ms, map_ms, rss_kb, anon_kb; all four by default) prints the ratio of A's median to
B's and the difference of the two medians, each with its bootstrap 95 % percentile interval (2000
resamples of the rounds, a fixed seed), the rounds resampled together so that the pairing of the ABBA
order is kept. measure_start gives every command's ratio against one reference; this gives any pair.
Prints figures only, and never fails on what they are.
"""
import random
import statistics
import sys


def rounds_of(path, label):
    rounds = {}
    with open(path) as samples:
        for line in samples:
            words = line.split()
            if len(words) < 3 or words[0] != label or words[1] != "round":
                continue
            rounds[int(words[2])] = {words[i]: float(words[i + 1]) for i in range(3, len(words) - 1, 2)}
    return rounds


def interval(pairs, estimate):
    generator = random.Random(20261231)
    value = estimate(pairs)
    estimates = sorted(estimate([generator.choice(pairs) for _ in pairs]) for _ in range(2000))
    return value, estimates[50], estimates[1949]


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    path, a, b = sys.argv[1:4]
    figures = sys.argv[4:] or ["paint_ms", "map_ms", "rss_kb", "anon_kb"]
    first, second = rounds_of(path, a), rounds_of(path, b)
    common = sorted(set(first) & set(second))
    if not common:
        sys.exit("compare_runs: no round has both %s and %s in %s" % (a, b, path))
    for figure in figures:
        pairs = [(first[r][figure], second[r][figure]) for r in common]
        ratio = interval(pairs, lambda p: statistics.median(x for x, _ in p) / statistics.median(y for _, y in p))
        difference = interval(pairs, lambda p: statistics.median(x for x, _ in p) - statistics.median(y for _, y in p))
        print("%s_over_%s_%s_ratio: %.3f [%.3f, %.3f]" % ((a, b, figure) + ratio))
        print("%s_minus_%s_%s: %.1f [%.1f, %.1f]" % ((a, b, figure) + difference))
    print("%s_vs_%s_rounds: %d" % (a, b, len(common)))


if __name__ == "__main__":
    main()
