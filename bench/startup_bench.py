#!/usr/bin/python3
"""Start-up of the desktop program with its own page, against a bare WebKit2GTK window, under Xvfb
and openbox: from exec to the main window shown. The program shows its main window only once the
page has drawn the frame and the editor (frontend_ready); the baseline shows its window once its
one-line page has loaded. The two alternate in one run; the figures are medians.

Usage: startup_bench.py BUILD_DIR [REPEATS]   (BUILD_DIR configured with -DGIRANDEL_BENCH=ON)
"""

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


def main():
    build = os.path.abspath(sys.argv[1])
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 9
    load_before = os.getloadavg()[0]
    times = alternating_runs(repeats, "girandel-startup-display-", {
        "baseline": lambda display: time_to_shown(display, os.path.join(build, "webview_baseline"),
                                                  is_baseline_window),
        # The splash is 300 x 300; the main window is the large one.
        "girandel": lambda display: time_to_shown(
            display, os.path.join(build, "girandel"), lambda w: w[3] > 300 and "Girandel" in w[5]),
    })
    print(f"load average {load_before:.1f} before the runs, {os.getloadavg()[0]:.1f} after, on {os.cpu_count()} cores"
          f" ({len(os.sched_getaffinity(0))} of them for the runs)")
    for name, values in times.items():
        print(f"{name}: " + ", ".join("-" if v is None else f"{v * 1000:.0f}" for v in values) + " ms")
    base = statistics.median(v for v in times["baseline"] if v is not None) * 1000
    ours = statistics.median(v for v in times["girandel"] if v is not None) * 1000
    print(f"start-up to the main window shown with the editor drawn (medians of {repeats}): "
          f"girandel {ours:.0f} ms, bare WebKit2GTK window {base:.0f} ms, ratio {ours / base:.2f} (aim <= 1.3)")


if __name__ == "__main__":
    main()
