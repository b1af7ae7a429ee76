#!/usr/bin/env python3
"""Times two whole programs side by side: in every round both run once, in
alternating order, so that a burst of load lands on both alike. Prints one
line per round, "ROUND OURS_MS ANCHOR_MS". Reports, asserts nothing.
    bench_processes.py ROUNDS -- OURS... -- ANCHOR...
"""
import subprocess
import sys
import time

rounds = int(sys.argv[1])
rest = sys.argv[2:]
split = [i for i, word in enumerate(rest) if word == "--"]
ours, anchor = rest[split[0] + 1:split[1]], rest[split[1] + 1:]


def ms(command):
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return 1000.0 * (time.perf_counter() - start)


ms(ours), ms(anchor)  # warm the file cache and the loader up
for r in range(rounds):
    if r % 2 == 0:
        a, b = ms(ours), ms(anchor)
    else:
        b, a = ms(anchor), ms(ours)
    print(r, "%.3f" % a, "%.3f" % b)
