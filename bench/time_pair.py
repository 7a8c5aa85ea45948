#!/usr/bin/env python3
"""Runs two commands alternately RUNS times and prints the best wall time and the best CPU time
(user + system, the command and its threads) of each, and their ratios (first / second).
Alternating keeps a busy machine's load changes from favouring one side.
    time_pair.py RUNS LABEL -- COMMAND_A... -- COMMAND_B..."""
import os
import subprocess
import sys
import time


def run(command):
    before = os.times()
    start = time.monotonic()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    wall = time.monotonic() - start
    after = os.times()
    cpu = (after.children_user - before.children_user) + (after.children_system - before.children_system)
    return wall, cpu


def main():
    runs, label = int(sys.argv[1]), sys.argv[2]
    rest = sys.argv[3:]
    split = [i for i, arg in enumerate(rest) if arg == "--"]
    a, b = rest[split[0] + 1:split[1]], rest[split[1] + 1:]
    results = {"a": [], "b": []}
    for _ in range(runs):
        results["a"].append(run(a))
        results["b"].append(run(b))
    wall_a, wall_b = min(r[0] for r in results["a"]), min(r[0] for r in results["b"])
    cpu_a, cpu_b = min(r[1] for r in results["a"]), min(r[1] for r in results["b"])
    print(f"{label}: program {wall_a:.2f} s wall / {cpu_a:.2f} s CPU, ffmpeg CLI {wall_b:.2f} s wall /"
          f" {cpu_b:.2f} s CPU (best of {runs}, alternating); ratio wall {wall_a / wall_b:.3f},"
          f" CPU {cpu_a / cpu_b:.3f}")


main()
