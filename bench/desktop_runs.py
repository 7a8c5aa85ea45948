"""The desktop benches' shared runs under Xvfb and openbox: a program started in a home of its own,
timed from exec to the window manager's first showing of the window asked for, and rounds that
take each subject in turn on one display, so that a busy machine's load changes favour none."""

import contextlib
import os
import queue
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "desktop"))
from run_desktop_tests import Display, process_stats  # noqa: E402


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
        end_process_group(process.pid)
        shutil.rmtree(home, ignore_errors=True)


def end_process_group(group, bound_s=10):
    """Ends what is left of a run's process group (timeout leads a group of its own, and the page
    and network processes are in it) and waits until none of it runs: a page process outlives its
    program by a second or more, drawing the turning train, and would load the next run's start."""
    with contextlib.suppress(ProcessLookupError):
        os.killpg(group, signal.SIGTERM)
    deadline = time.monotonic() + bound_s
    while group_members_running(group):
        if time.monotonic() > deadline:
            with contextlib.suppress(ProcessLookupError):
                os.killpg(group, signal.SIGKILL)
            return
        time.sleep(0.02)


def group_members_running(group):
    """Whether a process of the group is alive and not yet a zombie."""
    return any(int(fields[2]) == group and fields[0] != "Z" for _, fields in process_stats())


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
