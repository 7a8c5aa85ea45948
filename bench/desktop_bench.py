#!/usr/bin/python3
"""Desktop bench under Xvfb and openbox, against a bare WebKit2GTK window in the same run:
start-up from exec to the main window shown, a command's round trip from the page and back,
and writing a 50 MB byte list through save_binary_file_to_path, from the page's call to its
answer, as a list of numbers and as a Uint8Array (the byte road), against a plain write of the
same bytes (write, fsync, rename, as the command does) into the same folder.

Usage: desktop_bench.py BUILD_DIR [REPEATS]
"""

import json
import os
import statistics
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "tests", "desktop"))
from desktop_runs import alternating_runs, is_baseline_window, program_run  # noqa: E402
from run_desktop_tests import wait_for  # noqa: E402


# What the bench page saves: byte i is (i * 7) & 255.
BENCH_BYTES = (bytes((i * 7) & 255 for i in range(256)) * (50_000_000 // 256 + 1))[:50_000_000]


def file_is(path, expected):
    with open(path, "rb") as f:
        return f.read() == expected


def plain_write_ms(path, data):
    started = time.monotonic()
    temp = path + ".tmp"
    fd = os.open(temp, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o666)
    try:
        view = memoryview(data)
        while view:
            view = view[os.write(fd, view):]
        os.fsync(fd)
    finally:
        os.close(fd)
    os.rename(temp, path)
    return (time.monotonic() - started) * 1000


def one_run(display, program, is_main, timeout):
    with program_run(display, program, 120, "girandel-bench-") as (home, shown):
        started_to_shown = shown(is_main, 30)
        bench = wait_for(lambda: [w for w in display.windows() if w[5].startswith("bench:")],
                         timeout, "the bench figures")
        figures = json.loads(bench[0][5][len("bench:"):])
        for name in ("list", "bytes"):
            out = os.path.join(home, f"bench-{name}.bin")
            figures[f"{name}Same"] = os.path.exists(out) and file_is(out, BENCH_BYTES)
        figures["plainWriteMs"] = plain_write_ms(os.path.join(home, "plain.bin"), BENCH_BYTES)
        return started_to_shown, figures


def main():
    build = os.path.abspath(sys.argv[1])
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    results = alternating_runs(repeats, "girandel-bench-display-", {
        "baseline": lambda display: one_run(
            display, os.path.join(build, "webview_baseline"), is_baseline_window, 60),
        "girandel": lambda display: one_run(
            display, os.path.join(build, "girandel_bench_program"),
            lambda w: w[3] > 300 and (w[5] == "Girandel" or w[5].startswith("bench:")), 120),
    })

    def median(name, pick):
        values = [pick(r) for r in results[name] if pick(r) is not None]
        return statistics.median(values) if values else float("nan")
    base_start = median("baseline", lambda r: r[0]) * 1000
    ours_start = median("girandel", lambda r: r[0]) * 1000
    base_trip = median("baseline", lambda r: r[1].get("roundTripMs"))
    ours_trip = median("girandel", lambda r: r[1].get("roundTripMs"))
    print(f"runs: {repeats} of each, medians")
    print(f"start-up to main window shown: girandel {ours_start:.0f} ms, baseline {base_start:.0f} ms,"
          f" ratio {ours_start / base_start:.2f} (aim <= 1.5)")
    print(f"command round trip: girandel {ours_trip * 1000:.0f} us, bare echo {base_trip * 1000:.0f} us,"
          f" ratio {ours_trip / base_trip:.2f} (aim <= 1.2)")
    figures = [r[1] for r in results["girandel"]]
    lists = median("girandel", lambda r: r[1].get("listSaveMs"))
    road = median("girandel", lambda r: r[1].get("bytesSaveMs"))
    plain = median("girandel", lambda r: r[1].get("plainWriteMs"))
    stringify = median("girandel", lambda r: r[1].get("stringifyMs"))
    print("save_binary_file_to_path of 50 MB, from the page's call to its answer:")
    to_list = median("girandel", lambda r: r[1].get("toListMs"))
    print(f"  as a list of numbers: {lists:.0f} ms, of which {to_list:.0f} ms Array.from of the"
          f" Uint8Array (the page's JSON.stringify of the arguments alone takes {stringify:.0f} ms);"
          f" answers {sorted({str(f.get('listAnswer')) for f in figures})},"
          f" file byte for byte {sorted({f.get('listSame') for f in figures})}")
    print(f"  as a Uint8Array (byte road): {road:.0f} ms (aim < 1000); answers"
          f" {sorted({str(f.get('bytesAnswer')) for f in figures})}, file byte for byte"
          f" {sorted({f.get('bytesSame') for f in figures})}")
    print(f"  a plain write of the same bytes into the same folder: {plain:.0f} ms;"
          f" byte road / plain write {road / plain:.2f}, list / byte road {lists / road:.2f}")
    per_run = ", ".join(f"{f.get('listSaveMs', float('nan')):.0f}/{f.get('bytesSaveMs', float('nan')):.0f}"
                        f"/{f.get('plainWriteMs', float('nan')):.0f}" for f in figures)
    print(f"  each run, list/byte road/plain ms: {per_run}")


if __name__ == "__main__":
    main()
