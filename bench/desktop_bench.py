#!/usr/bin/python3
"""Desktop bench under Xvfb and openbox, against a bare WebKit2GTK window in the same run:
start-up from exec to the main window shown, a command's round trip from the page and back,
and writing a 50 MB byte list through save_binary_file_to_path, from the page's call to its
answer, as a list of numbers and as a Uint8Array (the byte road), against a plain write of the
same bytes (write, fsync, rename, as the command does) into the same folder.

Usage: desktop_bench.py BUILD_DIR [REPEATS]
"""

import contextlib
import json
import os
import queue
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "desktop"))
from run_desktop_tests import Display, wait_for  # noqa: E402


def client_list_spy(display):
    """Timestamps of every change of the window manager's list of mapped clients."""
    spy = subprocess.Popen(["xprop", "-spy", "-root", "_NET_CLIENT_LIST"], env=display.env,
                           stdout=subprocess.PIPE)
    changes = queue.Queue()

    def read():
        for _ in iter(spy.stdout.readline, b""):
            changes.put(time.monotonic())
    threading.Thread(target=read, daemon=True).start()
    changes.get(timeout=5)  # the list as it stands
    return spy, changes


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


@contextlib.contextmanager
def program_run(display, program, bound_s, prefix):
    """The program started in a home of its own, bounded to bound_s seconds. Yields the home and
    shown(is_main, limit_s): the seconds from exec to the change of the window manager's client list
    that first shows a window for which is_main holds, or None when none shows within limit_s."""
    home = tempfile.mkdtemp(prefix=prefix)
    env = dict(display.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"))
    spy, changes = client_list_spy(display)
    started = time.monotonic()
    process = subprocess.Popen(["timeout", str(bound_s), program], cwd=home, env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def shown(is_main, limit_s):
        deadline = started + limit_s
        while time.monotonic() < deadline:
            try:
                when = changes.get(timeout=1)
            except queue.Empty:
                continue
            if any(is_main(w) for w in display.windows()):
                return when - started
        return None
    try:
        yield home, shown
    finally:
        spy.terminate()
        process.terminate()
        process.wait(10)
        shutil.rmtree(home, ignore_errors=True)


def is_baseline_window(window):
    """The bare WebKit2GTK window: titled so at start, and with its figures once it has them."""
    return window[5] == "Baseline bench" or window[5].startswith("bench:")


def alternating_runs(repeats, prefix, runs):
    """Each of runs (name: run(display)) once a round, in turn, for the rounds asked, on one display;
    their answers by name, in the order of the rounds."""
    out_dir = tempfile.mkdtemp(prefix=prefix)
    display = Display(out_dir)
    results = {name: [] for name in runs}
    try:
        for _ in range(repeats):
            for name, run in runs.items():
                results[name].append(run(display))
    finally:
        display.stop()
        shutil.rmtree(out_dir, ignore_errors=True)
    return results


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
