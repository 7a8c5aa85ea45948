#!/usr/bin/python3
"""CPU of the desktop program's web process while the default train turns, against a bare three.js
page turning about 87,000 triangles in a maximized bare WebKit2GTK window, in the same run, under
Xvfb and openbox (WebGL drawn in software). Each subject runs alone; once it draws, the CPU seconds
of its WebKitWebProcess are read from /proc over the measuring window.

Usage: view_cpu_bench.py BUILD_DIR [SECONDS] [ROUNDS] [PROGRAM ...]
  BUILD_DIR holds girandel and webview_baseline (configured with -DGIRANDEL_BENCH=ON); further
  PROGRAMs (another build of girandel, e.g. of main) are measured in the same run. Every round runs
  each subject once; the figures are medians over the rounds. The machine's load average is printed
  with them: other work on the machine slows software drawing down.
"""

import functools
import statistics
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "desktop"))
from run_desktop_tests import Display, process_stats, wait_for  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def children_of():
    found = {}
    for entry, fields in process_stats():
        found.setdefault(int(fields[1]), []).append(entry)
    return found


def web_processes(root):
    tree = children_of()
    out, todo = [], [root]
    while todo:
        pid = todo.pop()
        for child in tree.get(pid, []):
            todo.append(child)
            try:
                with open(f"/proc/{child}/comm") as f:
                    if f.read().startswith("WebKitWebProces"):
                        out.append(child)
            except OSError:
                pass
    return out


def cpu_seconds(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            stat = f.read()
    except OSError:
        return 0.0
    fields = stat[stat.rindex(")") + 2:].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def rss_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return 0.0


def measure(display, args, shown, settle, seconds):
    home = tempfile.mkdtemp(prefix="girandel-cpu-")
    env = dict(display.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"))
    process = subprocess.Popen(["timeout", str(int(settle + seconds + 120)), *args], cwd=home, env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_for(lambda: any(shown(w) for w in display.windows()), 60, f"the window of {args[0]}")
        time.sleep(settle)
        pids = wait_for(lambda: web_processes(process.pid), 10, "the web process")
        before = {p: cpu_seconds(p) for p in pids}
        started = time.monotonic()
        time.sleep(seconds)
        spent = sum(cpu_seconds(p) - before[p] for p in pids)
        elapsed = time.monotonic() - started
        return spent / elapsed, max(rss_mb(p) for p in pids)
    finally:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
        shutil.rmtree(home, ignore_errors=True)


def main():
    build = os.path.abspath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 20.0
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 2
    others = [os.path.abspath(p) for p in sys.argv[4:]]
    ui = os.path.join(here, "..", "ui")
    subprocess.run(["npx", "vite", "build", "--config", "bench/bare/vite.config.ts"], cwd=ui, check=True)
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass
    handler = functools.partial(Quiet, directory=os.path.join(ui, "bench", "bare", "dist"))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/"

    out_dir = tempfile.mkdtemp(prefix="girandel-cpu-display-")
    display = Display(out_dir)
    is_program = lambda w: w[3] > 400 and w[5].endswith("Girandel")
    subjects = [("bare three.js page", [os.path.join(build, "webview_baseline"), url], lambda w: w[5] == "bare:drawing")]
    subjects.append((f"girandel ({build})", [os.path.join(build, "girandel")], is_program))
    subjects += [(f"girandel ({p})", [p], is_program) for p in others]
    figures = {name: [] for name, _, _ in subjects}
    loads = []
    try:
        for _ in range(rounds):
            for name, args, shown in subjects:
                # The program's view takes several seconds to build and draw its first frame in software.
                cores, rss = measure(display, args, shown, 3.0 if name.startswith("bare") else 15.0, seconds)
                figures[name].append((cores, rss))
                loads.append(os.getloadavg()[0])
                print(f"{name}: {cores:.2f} cores, web process {rss:.0f} MB, load {loads[-1]:.1f}", flush=True)
    finally:
        display.stop()
        server.shutdown()
        shutil.rmtree(out_dir, ignore_errors=True)
    med = {name: (statistics.median(c for c, _ in v), statistics.median(r for _, r in v)) for name, v in figures.items()}
    bare = med[subjects[0][0]][0]
    print(f"{os.cpu_count()} cores, {seconds:.0f} s per measurement, {rounds} rounds, medians;"
          f" load average {min(loads):.1f} to {max(loads):.1f}")
    print(f"{subjects[0][0]}: {bare:.2f} cores, web process {med[subjects[0][0]][1]:.0f} MB")
    for name, _, _ in subjects[1:]:
        cores, rss = med[name]
        print(f"{name}: {cores:.2f} cores, web process {rss:.0f} MB; against the bare page {cores / bare:.2f}"
              " (aim <= 0.3)")


if __name__ == "__main__":
    main()
