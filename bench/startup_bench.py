#!/usr/bin/python3
"""Start-up of the desktop program with its own page, against a bare WebKit2GTK window, under Xvfb
and openbox: from exec to the main window shown. The program shows its main window once the page
has rendered the frame and the editor (frontend_ready, sent as that first render is committed; the
window's first paint follows); the baseline shows its window once its
one-line page has loaded. The subjects alternate in one run; the figures are medians.

Usage: startup_bench.py BUILD_DIR [REPEATS] [--against OTHER_BUILD_DIR]
  (build folders configured with -DGIRANDEL_BENCH=ON). With --against, the program of another build
  (another revision's) takes its turn in the same rounds and is compared too.
"""

import argparse
import os
import statistics
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "tests", "desktop"))
from desktop_runs import alternating_runs, is_baseline_window, program_run  # noqa: E402


def time_to_shown(display, program, is_main):
    with program_run(display, program, 60, "girandel-startup-") as (_home, shown):
        return shown(is_main, 40)


def is_main_window(window):
    # The splash is 300 x 300; the main window is the large one.
    return window[3] > 300 and "Girandel" in window[5]


def program_timer(build):
    program = os.path.join(os.path.abspath(build), "girandel")
    return lambda display: time_to_shown(display, program, is_main_window)


def median_ms(values):
    shown = [v for v in values if v is not None]
    return statistics.median(shown) * 1000 if shown else float("nan")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build")
    parser.add_argument("repeats", nargs="?", type=int, default=9)
    parser.add_argument("--against", help="another build folder whose program is timed in the same rounds")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    runs = {
        "baseline": lambda display: time_to_shown(display, os.path.join(build, "webview_baseline"),
                                                  is_baseline_window),
        "girandel": program_timer(build),
    }
    if args.against:
        runs["other"] = program_timer(args.against)
    load_before = os.getloadavg()[0]
    times = alternating_runs(args.repeats, "girandel-startup-display-", runs)
    print(f"load average {load_before:.1f} before the runs, {os.getloadavg()[0]:.1f} after, on {os.cpu_count()} cores"
          f" ({len(os.sched_getaffinity(0))} of them for the runs)")
    for name, values in times.items():
        label = f"other ({os.path.abspath(args.against)})" if name == "other" else name
        print(f"{label}: " + ", ".join("-" if v is None else f"{v * 1000:.0f}" for v in values) + " ms")
    base, ours = median_ms(times["baseline"]), median_ms(times["girandel"])
    print(f"start-up to the main window shown with the editor rendered (medians of {args.repeats}): "
          f"girandel {ours:.0f} ms, bare WebKit2GTK window {base:.0f} ms, ratio {ours / base:.2f} (aim <= 1.3)")
    if args.against:
        other = median_ms(times["other"])
        print(f"the other build: {other:.0f} ms, ratio {other / base:.2f} to the bare window; "
              f"this build / the other: {ours / other:.2f}")


if __name__ == "__main__":
    main()
