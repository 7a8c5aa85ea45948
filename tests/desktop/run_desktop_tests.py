#!/usr/bin/python3
"""The real desktop program under Xvfb and openbox, checked through what it does: its windows,
their titles and states, the screen, the files it writes and the page's own report (the test
page writes it to report.json in the program's working folder and marks the main window's
title with PREFIX).

Usage: run_desktop_tests.py PROGRAM OUT_DIR [--app APP] [--only name,...] [--skip name,...] [--harnesses N]

PROGRAM is the program built with the test page; APP the real program with its own page, for the
tests of the frame (the native menu, the close question, the launch file, the user guide).
With --harnesses N, N harnesses run at once, each on a display of its own, taking the tests in turn.
"""

import contextlib
import fcntl
import hashlib
import json
import os
import re
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import traceback
import zipfile

import harnesses_at_once

PREFIX = "girandel-test:"
GREEN = (32, 160, 96)  # what the test page's WebGL canvas clears to


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# Xvfb takes the first display number whose socket is free and, here, writes no lock file: the
# displays of harnesses and runs side by side are started one at a time, so no two choose at once.
XVFB_START_LOCK = os.path.join(tempfile.gettempdir(), "girandel-desktop-xvfb-start.lock")


def start_xvfb(screen, log):
    """Xvfb on a free display: (the process, the display's name such as ":3")."""
    with open(XVFB_START_LOCK, "a") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{screen}x24", "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=log)
        os.close(write_fd)
        # Xvfb writes the number once it listens on the display's sockets.
        number = b""
        deadline = time.time() + 15
        while not number.endswith(b"\n") and time.time() < deadline:
            chunk = os.read(read_fd, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_fd)
    if not number.strip():
        xvfb.kill()
        raise Failure("Xvfb did not start")
    return xvfb, ":" + number.decode().strip()


class WindowManagerEnded(Exception):
    pass


class Display:
    """Xvfb on a free display number with openbox on it; both stop with the harness."""

    def __init__(self, out_dir, screen="1280x800"):
        # On a machine running several test runs at once, openbox was seen to end at its start
        # (status 1, saying nothing) now and then: such a display is let go and another started.
        for attempt in range(3):
            self.xvfb = self.wm = self.bus_pid = self.runtime = None
            try:
                self.start(out_dir, screen)
                return
            except WindowManagerEnded as ended:
                self.stop()
                if attempt == 2:
                    raise Failure(f"{ended}, three times") from None
                print(f"note: {ended}; starting another display", flush=True)
            except BaseException:
                # Nothing of a display that did not come up is left running.
                self.stop()
                raise

    def start(self, out_dir, screen):
        xvfb_log = tempfile.NamedTemporaryFile(prefix="xvfb-", suffix=".log", dir=out_dir, delete=False)
        self.xvfb, self.name = start_xvfb(screen, xvfb_log)
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("WAYLAND_DISPLAY", None)
        # A session bus of its own, so the programs' accessibility trees (the native menu) can be
        # read and clicked through AT-SPI; the harness itself talks on it too.
        # A runtime folder of its own too: the accessibility bus puts its socket there, and runs
        # side by side (or another harness on the machine) would otherwise share one.
        self.runtime = tempfile.mkdtemp(prefix="girandel-runtime-")
        os.chmod(self.runtime, 0o700)
        self.env["XDG_RUNTIME_DIR"] = self.runtime
        bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                             env=self.env, capture_output=True, text=True, timeout=10)
        address, pid = bus.stdout.split()[:2]
        self.bus_pid = int(pid)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ["XDG_RUNTIME_DIR"] = self.runtime
        os.environ["DISPLAY"] = self.name
        # Each display its own logs: a test that starts a second display keeps the first one's.
        os.rename(xvfb_log.name, os.path.join(out_dir, f"xvfb{self.name}.log"))
        wm_log = os.path.join(out_dir, f"openbox{self.name}.log")
        # openbox writes its messages to a log under the cache folder, one for every openbox of the
        # user: each display's openbox has its own folder, so its log is its own.
        wm_cache = os.path.join(self.runtime, "cache")
        self.wm = subprocess.Popen(["openbox"], env=dict(self.env, XDG_CACHE_HOME=wm_cache),
                                   stdout=subprocess.DEVNULL, stderr=open(wm_log, "w"))

        def managed():
            for process, name in ((self.xvfb, "Xvfb"), (self.wm, "openbox")):
                if process.poll() is not None:
                    said = ""
                    with contextlib.suppress(OSError), open(os.path.join(wm_cache, "openbox", "openbox.log")) as f:
                        said = " ".join(f.read().split())[-300:]
                    raise WindowManagerEnded(f"{name} on {self.name} ended with status {process.returncode} before"
                                             f" openbox managed the display (openbox said: {said or 'nothing'});"
                                             f" see xvfb{self.name}.log and openbox{self.name}.log")
            return self.run(["wmctrl", "-m"], check_rc=False).returncode == 0
        wait_for(managed, 10, f"openbox to manage the display {self.name}")

    def run(self, args, check_rc=True, timeout_s=20):
        result = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=timeout_s)
        if check_rc and result.returncode != 0:
            raise Failure(f"{' '.join(args)} failed: {result.stderr.strip()}")
        return result

    def windows(self):
        """Managed, mapped client windows: (id, x, y, width, height, title)."""
        out = self.run(["wmctrl", "-l", "-G"], check_rc=False).stdout
        found = []
        for line in out.splitlines():
            parts = line.split(None, 7)
            if len(parts) < 7:
                continue
            title = parts[7] if len(parts) == 8 else ""
            # wmctrl puts the client machine's name before the title.
            found.append((parts[0], int(parts[2]), int(parts[3]), int(parts[4]), int(parts[5]),
                          title))
        return found

    def titled(self, predicate):
        return [w for w in self.windows() if predicate(w[5])]

    def net_wm_state(self, window_id):
        return self.run(["xprop", "-id", window_id, "_NET_WM_STATE"]).stdout

    def pointer(self):
        """Where the X server has the pointer: (x, y)."""
        out = self.run(["xdotool", "getmouselocation", "--shell"]).stdout
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["X"]), int(values["Y"])

    def move_pointer(self, x, y):
        """Moves the pointer and waits until the X server has it there, so a press that follows lands
        at (x, y). No --sync: it waits for a motion that never comes when the pointer is already there."""
        self.run(["xdotool", "mousemove", str(x), str(y)])
        wait_for(lambda: self.pointer() == (x, y), 10, f"the pointer at ({x}, {y})")

    def active_window(self):
        """The window the window manager has made active, as a number, or None."""
        out = self.run(["xprop", "-root", "_NET_ACTIVE_WINDOW"]).stdout
        try:
            return int(out.split("#")[-1].split(",")[0].strip(), 16) or None
        except ValueError:
            return None

    def transient_for(self, window):
        out = self.run(["xprop", "-id", str(window), "WM_TRANSIENT_FOR"], check_rc=False).stdout
        return int(out.split("#")[-1].strip(), 16) if "#" in out else None

    def activate(self, window_id):
        """Activates the window and waits until the window manager has given it, or the modal window it
        keeps in front of it, the focus (or the window has gone): the keys that follow reach it."""
        self.run(["xdotool", "windowactivate", window_id], check_rc=False)
        wanted = int(window_id, 16)

        def reached():
            active = self.active_window()
            return (active is not None and (active == wanted or self.transient_for(active) == wanted)) \
                or not [w for w in self.windows() if int(w[0], 16) == wanted]
        wait_for(reached, 10, f"the window {window_id} (or its modal window) to be active")

    def pixel(self, image, x, y):
        out = subprocess.run(["convert", image, "-format", f"%[pixel:p{{{x},{y}}}]", "info:"],
                             capture_output=True, text=True, timeout=20).stdout.strip()
        # srgb(32,160,96)
        inside = out[out.index("(") + 1:out.index(")")]
        return tuple(int(float(v)) for v in inside.split(",")[:3])

    def bus_owner_pid(self, name):
        out = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                              "/org/freedesktop/DBus", "org.freedesktop.DBus.GetConnectionUnixProcessID",
                              f"string:{name}"], env=self.env, capture_output=True, text=True, timeout=5).stdout
        words = out.split()
        return int(words[-1]) if words and words[-1].isdigit() else None

    def stop(self):
        # The accessibility bus's launcher (started on demand by the session bus) outlives it.
        launcher = self.bus_owner_pid("org.a11y.Bus") if self.bus_pid is not None else None
        for pid in (launcher, self.bus_pid):
            if pid is None:
                continue
            try:
                os.kill(pid, 15)
            except OSError:
                pass
        if self.runtime is not None:
            shutil.rmtree(self.runtime, ignore_errors=True)
        for process in (self.wm, self.xvfb):
            if process is None:
                continue
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()


# Every wait has one generous limit: a busy 2-core machine may take many times the seconds a test
# names for a step, and a limit only turns a hang into a failure. GIRANDEL_DESKTOP_WAIT_S changes it.
WAIT_LIMIT_S = float(os.environ.get("GIRANDEL_DESKTOP_WAIT_S") or 120)


def process_stat(pid):
    """The fields of the process's /proc stat after its name (state, parent, group and so on), or
    None once it has gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            stat = f.read()
    except OSError:
        return None
    # The name may hold spaces and parentheses; the fields after it are plain.
    return stat.rsplit(")", 1)[1].split()


def process_stats():
    """Every process's pid with its process_stat fields."""
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            fields = process_stat(entry)
            if fields is not None:
                yield int(entry), fields


def children(pid):
    """The pids whose parent is pid, oldest first."""
    found = [(int(fields[19]), entry) for entry, fields in process_stats() if int(fields[1]) == pid]
    return [p for _, p in sorted(found)]


def page_processes(program):
    """The program's WebKit page processes, oldest first."""
    programs = children(program.process.pid)  # the program, under timeout
    pids = []
    for pid in children(programs[0]) if programs else []:
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if b"WebKitWebProcess" in f.read():
                    pids.append(pid)
        except OSError:
            pass
    return pids


# The signals of a crash; the harness lets the programs it starts leave a core for them.
CRASH_SIGNALS = (signal.SIGSEGV, signal.SIGABRT, signal.SIGBUS, signal.SIGFPE, signal.SIGILL)


def allow_cores():
    """Lets this harness's programs write a core when they crash (up to the hard limit)."""
    _soft, hard = resource.getrlimit(resource.RLIMIT_CORE)
    resource.setrlimit(resource.RLIMIT_CORE, (hard, hard))


def crash_stack(program, folder):
    """The crashed thread's innermost frames, read by gdb from the core the program left in
    `folder` (its working folder), or why they cannot be told."""
    if not os.path.isdir(folder):
        return "its home, where a core would be, is gone (the test had stopped it)"
    cores = sorted((os.path.join(folder, name) for name in os.listdir(folder)
                    if name == "core" or name.startswith("core.")), key=os.path.getmtime)
    if not cores:
        with open("/proc/sys/kernel/core_pattern") as f:
            return f"it left no core (the kernel's core pattern is {f.read().strip()!r})"
    return f"its stack (core {cores[-1]}): {gdb_stack([program, cores[-1]])}"


# A frame of gdb's backtrace: "#3  0x00007f... in g_main_loop_run (loop=...) at ...", or without
# the address for frame 0.
GDB_FRAME = re.compile(r"#\d+\s+(?:0x[0-9a-f]+ in )?(\S+)")


def gdb_output(command, target):
    """gdb's output of `command` on a core ([program, core]) or a live process (["-p", pid]), and
    None; or None and why gdb could not read it."""
    if not shutil.which("gdb"):
        return None, "gdb is not installed to read it"
    try:
        return subprocess.run(["gdb", "-batch", "-nx", "-ex", command, *target],
                              capture_output=True, text=True, timeout=120).stdout, None
    except subprocess.TimeoutExpired:
        return None, "gdb did not read it within 120 s"


def gdb_stack(target):
    """The innermost frames of the main or crashed thread of a core or a live process, innermost
    first, as gdb reads them; or why it could not."""
    out, why = gdb_output("bt 15", target)
    if out is None:
        return why
    frames = [found.group(1) for found in map(GDB_FRAME.match, out.splitlines()) if found]
    return " < ".join(frames) if frames else "no stack"


def gdb_threads(pid):
    """Every thread of a live process, grouped by where it is: for each distinct place the threads'
    names and the innermost frames; or why gdb could not read it."""
    out, why = gdb_output("thread apply all bt 6", ["-p", str(pid)])
    if out is None:
        return why
    threads = []  # (name, frames)
    for line in out.splitlines():
        # 'Thread 2 (Thread 0x7f... (LWP 26290) "gmain"):' opens a thread's frames.
        thread = re.match(r'Thread \d+ \(.*?(?:"(.*)")?\):$', line)
        if thread:
            threads.append((thread.group(1) or "?", []))
        elif threads and (frame := GDB_FRAME.match(line)):
            threads[-1][1].append(frame.group(1))
    grouped = {}
    for name, frames in threads:
        grouped.setdefault(" < ".join(frames) or "no stack", []).append(name)
    if not grouped:
        return "no threads read"
    return "; ".join(f"{', '.join(sorted(set(names)))}{f' x{len(names)}' if len(names) > 1 else ''}: {where}"
                     for where, names in grouped.items())


def page_process_states(program):
    """Each page process of the program with its state letter and the CPU seconds it has used: a page
    that hangs in its script shows as R with its seconds growing, one that waits as S."""
    return process_states(page_processes(program))


def process_states(pids, named=False):
    """Each of the processes (with its name, when named) with its state letter and the CPU seconds
    it has used; one that sleeps also with the kernel function it sleeps in (a poll, a futex, a file
    lock)."""
    ticks = os.sysconf("SC_CLK_TCK")
    stats = dict(process_stats())
    found = []
    for pid in pids:
        fields = stats.get(pid)
        if fields:
            name = ""
            if named:
                try:
                    with open(f"/proc/{pid}/comm") as f:
                        name = f" {f.read().strip()}"
                except OSError:
                    pass
            state = f"{pid}{name} {fields[0]} {(int(fields[11]) + int(fields[12])) / ticks:.1f} s"
            if fields[0] in "SD":
                try:
                    with open(f"/proc/{pid}/wchan") as f:
                        state += f" in {f.read().strip()}"
                except OSError:
                    pass
            found.append(state)
    return found or "none"


def poll(predicate, seconds):
    """The predicate's first true answer within `seconds`, else None: for a step that is tried again."""
    deadline = time.time() + seconds
    while True:
        try:
            last = predicate()
        except Exception as error:  # noqa: BLE001 - only a node that went away while read is let through
            if not accessible_went_away(error):
                raise
            last = None
        if last or time.time() >= deadline:
            return last or None
        time.sleep(0.1)


def accessible_went_away(error):
    """True for the accessibility bus's answer about a node that is gone, as when the program rebuilds a
    menu while a test reads it: the read is then simply tried again."""
    # PyGObject's GLib.GError is the class GLib.Error: its name is "Error".
    kind = type(error)
    return kind.__module__ == "gi.repository.GLib" and kind.__name__ in ("Error", "GError") \
        and "does not exist" in str(error)


def wait_for(predicate, timeout, what):
    """Waits for the state `what`; `timeout` is how long the step may take, held to the common limit."""
    limit = max(timeout, WAIT_LIMIT_S)
    found = poll(predicate, limit)
    if not found:
        raise Failure(f"timed out after {limit:g} s waiting for {what}")
    return found


def process_gone(pid):
    """Whether pid has ended (a zombie counts: it holds no window and runs nothing)."""
    fields = process_stat(pid)
    return fields is None or fields[0] == "Z"


def end_process(pid, what):
    """Ends a process this harness did not start itself (one the desktop launched) and waits until it
    has gone: its windows stay listed until then, and the next test would take them for its own."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.kill(pid, sig)
        except OSError:
            return
        if poll(lambda: process_gone(pid), 10):
            return
    wait_for(lambda: process_gone(pid), 10, f"{what} (pid {pid}) to end after SIGKILL")


def install_default_app(run, name, mime_types, field_code, note):
    """GIO's default application for the types in this run's home: a script that writes the argument
    it got to the home's file `note`."""
    script = os.path.join(run.home, name)
    with open(script, "w") as f:
        f.write(f'#!/bin/sh\nprintf "%s" "$1" > "$HOME/{note}.tmp"\nmv "$HOME/{note}.tmp" "$HOME/{note}"\n')
    os.chmod(script, 0o755)
    applications = os.path.join(run.home, "data", "applications")
    os.makedirs(applications, exist_ok=True)
    with open(os.path.join(applications, f"{name}.desktop"), "w") as f:
        f.write(f"[Desktop Entry]\nType=Application\nName={name}\nExec={script} {field_code}\nNoDisplay=true\n"
                f"MimeType={''.join(t + ';' for t in mime_types)}\n")
    mimeapps = os.path.join(run.config, "mimeapps.list")
    header = not os.path.exists(mimeapps)
    with open(mimeapps, "a") as f:
        f.write("[Default Applications]\n" if header else "")
        f.write("".join(f"{t}={name}.desktop\n" for t in mime_types))


class Program:
    """One run of the program in a home of its own; the working folder is that home."""

    def __init__(self, display, program, out_dir, name, registry_lang=None, fake_browser=False,
                 scenario=None, prepare=None, extra_args=(), arrange=None, extra_env=None, bound_s=90):
        self.display = display
        self.name = name
        self.home = tempfile.mkdtemp(prefix=f"girandel-desktop-{name}-")
        self.config = os.path.join(self.home, "config")
        os.makedirs(os.path.join(self.config, "girandel"))
        if registry_lang is not None:
            with open(os.path.join(self.config, "girandel", "registry.ini"), "w") as f:
                f.write("[Software\\Morvenda\\Girandel]\n")
                f.write(f"Installer Language={registry_lang}\n")
        if fake_browser:
            self.install_fake_browser()
        if arrange:
            # It may set the home up further and answers the program to run.
            program = arrange(self, program)
        self.program = program
        self.menu_dump = os.path.join(self.home, "menu.txt")
        env = dict(display.env, HOME=self.home, XDG_CONFIG_HOME=self.config,
                   XDG_DATA_HOME=os.path.join(self.home, "data"),
                   XDG_CACHE_HOME=os.path.join(self.home, "cache"),
                   GIRANDEL_MENU_DUMP=self.menu_dump, LANG="C.UTF-8",
                   # The page's console in the log: a page that stopped before it drew says why.
                   GIRANDEL_PAGE_CONSOLE="1")
        env.update(extra_env or {})
        self.log_path = os.path.join(out_dir, f"{name}.log")
        self.log = open(self.log_path, "w")
        args = list(extra_args)
        if scenario is not None:
            # The test page runs the scenario named in its launch file.
            launch = os.path.join(self.home, "scenario.girx")
            with open(launch, "w") as f:
                json.dump({"scenario": scenario}, f)
            args.append(launch)
        if prepare is not None:
            prepare(self)
        # Bounded whatever the test does, so nothing can hang the run. The bound only turns a hung
        # program into a failure; on a loaded machine a test's waits may each take the common
        # limit, so it is never shorter than two of them.
        bound_s = max(bound_s, int(2 * WAIT_LIMIT_S))
        self.process = subprocess.Popen(["timeout", "-k", "5", str(bound_s), program, *args], cwd=self.home,
                                        env=env, stdout=self.log, stderr=subprocess.STDOUT)

    def install_fake_browser(self):
        install_default_app(self, "fake-browser", ("x-scheme-handler/https", "x-scheme-handler/http"), "%u",
                            "opened-uri.txt")
    def main_window(self):
        found = self.display.titled(lambda t: t.startswith(PREFIX))
        return found[0] if found else None

    def report(self):
        if not self.main_window():
            return None
        text = self.file("report.json")
        return json.loads(text) if text else None

    def title(self, window_id):
        # wmctrl may shorten nothing, but read the property itself to be sure of the whole text.
        out = self.display.run(["xprop", "-id", window_id, "-notype", "_NET_WM_NAME"]).stdout
        return json.loads(out.split("=", 1)[1].strip())

    def wait_report(self, predicate, timeout, what):
        def probe():
            report = self.report()
            return report if report and predicate(report) else None
        return wait_for(probe, timeout, what)

    def wait_end(self, after):
        """The program's exit status once it has ended, within the common limit; a program still
        running then is named with its windows and its page's report so far."""
        try:
            return self.process.wait(WAIT_LIMIT_S)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program still runs {WAIT_LIMIT_S:.0f} s after {after}; its windows:"
                          f" {self.display.windows()}; its report: {self.file('report.json')}") from None

    def key(self, keys):
        window = self.main_window()
        check(window, "no main window to type into")
        self.display.run(["xdotool", "windowactivate", "--sync", window[0]], check_rc=False)
        # Real key events to the focused window: GTK ignores synthetic ones sent to a window.
        self.display.run(["xdotool", "key", keys])

    def click(self, x, y):
        self.display.move_pointer(x, y)
        self.display.run(["xdotool", "click", "1"])

    def file(self, name):
        path = os.path.join(self.home, name)
        return open(path, "rb").read() if os.path.exists(path) else None

    def failed_end(self):
        """How the program ended, when it ended by a failure of its own (a crash, its bound), else None."""
        status = self.process.poll()
        if status in (None, 0):
            return None
        if not self.log.closed:
            self.log.flush()
        with open(self.log_path, errors="replace") as f:
            last = [line.strip() for line in f if line.strip()][-3:]
        how = ("it outlived its bound" if status == 124 else f"signal {-status}" if status < 0
               else f"status {status}")
        said = f"the program of {self.name} had ended ({how}); its output ends: {' | '.join(last)}"
        if status < 0 and -status in CRASH_SIGNALS:
            said += f"; {crash_stack(self.program, self.home)}"
        return said

    def running_state(self):
        """How a program that still runs stands when a test fails: the state and CPU seconds of the
        program and of its page, network and other helper processes, its windows, and where the
        threads of each are; None once it has ended."""
        if self.process.poll() is not None:
            return None
        try:
            windows = self.display.windows()
        except subprocess.TimeoutExpired:
            windows = "none listed: the window manager did not answer"
        programs = children(self.process.pid)  # the program, under timeout
        helpers = children(programs[0]) if programs else []
        # Where each one's threads are: whose answer a process that sleeps waits for, and whether one
        # of its worker threads is stuck while the main thread idles.
        stacks = " || ".join(f"{pid}: {gdb_threads(pid)}" for pid in programs[:1] + helpers)
        shot = os.path.splitext(self.log_path)[0] + "-at-failure.png"
        self.display.run(["import", "-window", "root", shot], check_rc=False)
        return (f"the program of {self.name} still runs: {process_states(programs)}; its page, network"
                f" and other processes: {process_states(helpers, named=True)}; its windows: {windows};"
                f" its dialogs: {dialogs_state()}; their threads: {stacks}; screenshot {shot}")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(5)
        self.log.close()
        shutil.rmtree(self.home, ignore_errors=True)



# ---------------------------------------------------------------------------------------------
# File > Save video in the real program: the save-video window, the save dialog, the file it writes.

def start_video_app(ctx, name):
    # Without compositing, as for the auxiliary windows: the recorded view must be painted.
    program = ctx.start_app(name, registry_lang="1033", extra_env={"WEBKIT_DISABLE_COMPOSITING_MODE": "1"},
                            bound_s=420)
    wait_app_ready(program)
    # The 3D view comes after the main window, and a recording asked for before it is drawn is
    # refused ("Render canvas is not ready."): a user records the train they see.
    first_drawn_view(ctx, shown_main_window(ctx), f"{name}-view")
    return program


def ask_for_video(ctx, seconds, video_format, answer_dialog=None, quality=None):
    """File > Save video, the duration typed (a number, or a text such as "2,5"), the format ("AVI" or
    "WEBM") and, when given, the quality ("Standard" or "High") chosen by keys, then OK (Enter) and the
    save dialog's proposed name taken as it is, or the dialog handed to answer_dialog(chooser)."""
    choose_menu_item("File", "Save video")
    window = wait_for(lambda: ctx.display.titled(lambda t: t == "Save video"), 20, "the Save video window")[0]
    wait_page_drawn(ctx, window)
    # The main page sends the window its state twice (the answer to the window's request, and once it
    # has opened the window), and each replaces the fields: on a loaded machine the second can come
    # seconds after the first. So the fields are set and read back until they have held a while.
    # The window opens with its first field, the duration, focused; the second is the format (WEBM
    # first, then AVI), the third the quality (Standard, then High).
    typed = str(seconds)
    wanted = (float(typed.replace(",", ".")), f"Format {video_format}")

    def as_wanted(shown):
        return bool(shown) and shown[:2] == wanted and (quality is None or quality in shown[2])
    keys_to(ctx, window[0])
    deadline = time.time() + WAIT_LIMIT_S
    while time.time() < deadline:
        # A replaced field may lose the focus on a busy machine: it is given back before each try.
        focused = focus_duration_field()
        keys_to(ctx, None, "ctrl+a", *[{",": "comma", ".": "period"}.get(c, c) for c in typed], "Tab")
        shown = video_fields()
        if shown and shown[1] != wanted[1]:
            keys_to(ctx, None, "Down" if video_format == "AVI" else "Up")
        back = ["shift+Tab"]
        if quality is not None:
            keys_to(ctx, None, "Tab")
            shown = video_fields()
            if shown and quality not in shown[2]:
                keys_to(ctx, None, "Down" if quality == "High" else "Up")
            back.append("shift+Tab")
        time.sleep(2.0)
        if as_wanted(video_fields()):
            break
        if not focused:
            keys_to(ctx, None, *back)
    check(as_wanted(video_fields()), f"the Save video window shows {video_fields()}, not {wanted} {quality or ''}")
    keys_to(ctx, None, "Return")
    try:
        wait_for(lambda: not ctx.display.titled(lambda t: t == "Save video"), 20, "OK to close the Save video window")
    except Failure as failure:
        ctx.display.run(["import", "-window", "root", os.path.join(ctx.out_dir, "video-window-open.png")])
        raise Failure(f"{failure}; it shows {video_fields()}; windows {ctx.display.windows()}") from None
    chooser = wait_for(lambda: [w for w in ctx.display.titled(lambda t: t == "Girandel") if w[3] > 400], 20,
                       "the save dialog")[0]
    if answer_dialog is not None:
        answer_dialog(chooser)
        return
    # Enter before the dialog has drawn its folder answers no file.
    wait_chooser_folder(ctx.runs[-1].home)
    keys_to(ctx, chooser[0], "Return")
    try:
        wait_for(lambda: not [w for w in ctx.display.windows() if w[0] == chooser[0]], 10, "the save dialog to close")
    except Failure:
        ctx.display.run(["import", "-window", "root", os.path.join(ctx.out_dir, "video-save-dialog.png")])
        raise


def video_fields():
    """(the duration's number, the format and quality boxes' names) as the Save video window shows them,
    or None."""
    window = next((w for w in accessible_children(program_accessible()) if w.name == "Save video"), None)
    duration = find_accessible(window, lambda n: n.getRoleName() in ("entry", "spin button"), depth=40)
    video_format = find_accessible(window, lambda n: n.getRoleName() == "combo box" and n.name.startswith("Format"),
                                   depth=40)
    quality = find_accessible(window, lambda n: n.getRoleName() == "combo box" and n.name.startswith("Quality"),
                              depth=40)
    if duration is None or video_format is None:
        return None
    if duration.getRoleName() == "spin button":
        # A number field says its number, read as the page reads the text typed.
        seconds = duration.queryValue().currentValue
    else:
        text = duration.queryText().getText(0, -1).strip().replace(",", ".")
        seconds = float(text) if text else None
    return seconds, video_format.name, quality.name if quality is not None else ""


def focus_duration_field():
    """Gives the Save video window's duration field the keyboard focus; False where it could not."""
    window = next((w for w in accessible_children(program_accessible()) if w.name == "Save video"), None)
    duration = find_accessible(window, lambda n: n.getRoleName() in ("entry", "spin button"), depth=40)
    try:
        return duration is not None and bool(duration.queryComponent().grabFocus())
    except Exception:
        return False


def probe_video(path):
    """(codec, width, height, frames, duration) as FFmpeg's own reader sees the file, or None."""
    result = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                             "format=duration:stream=codec_name,width,height,nb_read_frames", "-of", "json", path],
                            capture_output=True, text=True, timeout=60)
    if result.returncode != 0 or not os.path.exists(path):
        return None
    found = json.loads(result.stdout)
    if not found.get("streams"):
        return None
    stream = found["streams"][0]
    return (stream["codec_name"], stream["width"], stream["height"], int(stream.get("nb_read_frames", 0)),
            float(found["format"].get("duration", "nan")))


def program_maps_ffmpeg(program):
    """Whether the program (the child of its bounding `timeout`) has FFmpeg's encoding library mapped."""
    with open(f"/proc/{program.process.pid}/task/{program.process.pid}/children") as f:
        child = f.read().split()[0]
    with open(f"/proc/{child}/maps") as f:
        return "/libavcodec.so" in f.read()


def test_save_video_writes_a_playable_avi_and_webm(ctx):
    program = start_video_app(ctx, "video")
    # FFmpeg waits for the first video use: the started program has none of it.
    check(not program_maps_ffmpeg(program), "FFmpeg's libraries were loaded at start")
    # The window keeps the last request: the second recording starts from AVI.
    for name, video_format, codec in (("Untitled.avi", "AVI", "msvideo1"), ("Untitled.webm", "WEBM", "vp8")):
        ask_for_video(ctx, 2, video_format)
        path = os.path.join(program.home, name)
        # The file is done once it holds every frame and its length; a file being written reads short.
        seen = []
        try:
            done = wait_for(lambda: (lambda p: seen.append(p) or (p if p and p[3] == 60 and abs(p[4] - 2.0) < 0.01
                                                                   else None))(probe_video(path)),
                            150, f"{name} with 60 frames lasting 2 s")
        except Failure:
            raise Failure(f"{name} read as {seen[-1] if seen else None}; "
                          f"{recording_diagnosis(ctx, program, 'video-recording.png')}") from None
        check(done[0] == codec, f"{name} is {done[0]}, not {codec}")
        check(done[1] > 400 and done[2] > 200, f"{name} is {done[1]} x {done[2]}")
        decode = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "null", "-"], capture_output=True,
                                text=True, timeout=60)
        check(decode.returncode == 0 and decode.stderr.strip() == "", f"{name} decodes with {decode.stderr!r}")
        ctx.note(f"{name}: {done}")
        # The next recording waits until this one has ended: its badge, with its Cancel button, leaves the view.
        wait_for(lambda: recording_cancel_button() is None, 30, f"the recording of {name} to end")


def export_checker():
    """The archive check's reader of solids (tests/export/check_archives.py), loaded as a module."""
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "export")
    if folder not in sys.path:
        sys.path.insert(0, folder)
    import check_archives
    return check_archives


def test_export_to_stl_writes_every_body_as_one_solid(ctx):
    # The bodies are joined by a WebAssembly library: it must load from the program's own scheme,
    # under its content security policy, or the bodies stay loose pieces and the page says so.
    program = ctx.start_app("export", registry_lang="1033")
    wait_app_ready(program)
    choose_menu_item("File", "Export", "Export to STL")
    chooser = wait_for(lambda: [w for w in ctx.display.titled(lambda t: t == "Girandel") if w[3] > 400], 20,
                       "the save dialog")[0]
    wait_chooser_folder(program.home)
    keys_to(ctx, chooser[0], "Return")
    path = os.path.join(program.home, "Untitled.zip")

    def archive():
        try:
            with zipfile.ZipFile(path) as z:
                return {n: z.read(n) for n in z.namelist()} if z.testzip() is None else None
        except (OSError, zipfile.BadZipFile):
            return None
    files = wait_for(archive, 90, "Untitled.zip to be written")
    check({"sun1.stl", "arm1.stl"} <= set(files), f"the archive holds {sorted(files)}")
    checker = export_checker()
    for name, data in sorted(files.items()):
        facts = checker.solid_facts(checker.stl_triangles(data.decode("ascii")))
        check(facts["shells"] == 1 and facts["open_or_shared"] == 0 and facts["miswound"] == 0
              and facts["degenerate"] == 0 and facts["volume"] > 0, f"{name}: {facts}")
    ctx.note(f"exported {sorted(files)}")


def recording_cancel_button():
    app = program_accessible()
    return find_accessible(app, lambda n: n.getRoleName() == "push button" and n.name == "Cancel", depth=40)


def dialog_labels():
    """The texts of the program's open dialogs (an alert's message, a question)."""
    labels = []

    def gather(node, depth):
        if depth < 0:
            return
        try:
            if node.getRoleName() == "label" and node.name:
                labels.append(node.name)
        except Exception:  # noqa: BLE001 - a node that went away says nothing
            return
        for child in accessible_children(node):
            gather(child, depth - 1)
    # A message the page alerts comes as an alert, not a dialog.
    for window in accessible_children(program_accessible()):
        if window.getRoleName() in ("alert", "dialog", "file chooser"):
            gather(window, 40)
    return labels


def program_state(program):
    """The program's state for a failure message: it runs, or it ended with its status."""
    status = program.process.poll()
    return "runs" if status is None else f"ended ({status})"


def recording_diagnosis(ctx, program, shot):
    """What the desktop shows when a recording has not done what was asked: a screenshot in the
    output folder, and the state a failure message needs to tell where the recording stood."""
    ctx.display.run(["import", "-window", "root", os.path.join(ctx.out_dir, shot)], check_rc=False)
    files = sorted((n, os.path.getsize(os.path.join(program.home, n))) for n in os.listdir(program.home)
                   if n.startswith("Untitled"))
    return (f"the program {program_state(program)}; recording badge "
            f"{'shown' if recording_cancel_button() is not None else 'not shown'}; dialogs say {dialog_labels()}; "
            f"files {files}; windows {ctx.display.windows()}")


def test_cancel_during_a_recording_leaves_no_file(ctx):
    program = start_video_app(ctx, "video-cancel")
    # Long enough that the recording is still capturing when the test has found its Cancel button in
    # the page's accessibility tree, however busy the machine.
    ask_for_video(ctx, 300, "AVI")
    path = os.path.join(program.home, "Untitled.avi")
    # The session has started when the user cancels: the file holds its headers.
    try:
        wait_for(lambda: os.path.exists(path) and os.path.getsize(path) > 4096, 60, "the recording to start its file")
    except Failure as failure:
        raise Failure(f"{failure}; {recording_diagnosis(ctx, program, 'video-cancel.png')}") from None
    try:
        button = wait_for(recording_cancel_button, 20, "the recording's Cancel button")
    except Failure:
        ctx.display.run(["import", "-window", "root", os.path.join(ctx.out_dir, "video-cancel.png")])
        raise
    check(button.queryAction().doAction(0), "the Cancel button took no action")
    wait_for(lambda: not os.path.exists(path), 20, "the cancelled recording's file to go")
    # The page has taken the cancel once its badge has left the view; a frame still on its way would
    # bring the file back within a few seconds.
    wait_for(lambda: recording_cancel_button() is None, 30, "the cancelled recording's badge to leave the view")
    time.sleep(3.0)
    check(not os.path.exists(path), "a file came back after Cancel")
    check(program.process.poll() is None, "the program ended after Cancel")
    check(not [w for w in ctx.display.windows() if w[3] < 700 and w[5] in ("Girandel", "Error")],
          f"a dialog is up after Cancel: {ctx.display.windows()}")

# ---------------------------------------------------------------------------------------------
# The tests. Each gets a fresh program run.

def test_splash_then_maximized_main_with_the_page_drawn(ctx):
    program = ctx.start("splash")
    splash = wait_for(lambda: ctx.display.titled(lambda t: t == "Girandel"), 15, "the splash window")
    _, x, y, width, height, _ = splash[0]
    check((width, height) == (300, 300), f"splash is {width}x{height}, not 300x300")
    check(program.main_window() is None, "the main window showed before the page was ready")
    report = program.wait_report(lambda r: r["ready"], 20, "the page to call frontend_ready")
    wait_for(lambda: not ctx.display.titled(lambda t: t == "Girandel"), 5, "the splash to close")
    main = program.main_window()
    state = ctx.display.net_wm_state(main[0])
    check("_NET_WM_STATE_MAXIMIZED_VERT" in state and "_NET_WM_STATE_MAXIMIZED_HORZ" in state,
          f"main window not maximized: {state.strip()}")
    check(main[3] >= 1200 and main[4] >= 700, f"main window is only {main[3]}x{main[4]}")
    check(report["webgl"], "the page got no WebGL context")
    shot = os.path.join(ctx.out_dir, "main-window.png")

    def off_green():
        # The maximized page is drawn a moment after the window shows; on a busy machine seconds later.
        ctx.display.run(["import", "-window", "root", shot])
        for px, py in ((200, 200), (640, 420), (1100, 700)):
            colour = ctx.display.pixel(shot, px, py)
            if not all(abs(a - b) <= 4 for a, b in zip(colour, GREEN)):
                return f"pixel ({px},{py}) of {shot} is {colour}, not the page's green {GREEN}"
        return None
    deadline = time.time() + WAIT_LIMIT_S
    while (wrong := off_green()) and time.time() < deadline:
        time.sleep(0.3)
    check(wrong is None, wrong)


VIDEO_COMMANDS = {"configure_video_avi_encoder", "start_avi_encoding_session",
                  "append_avi_encoding_frame", "finish_avi_encoding_session",
                  "abort_avi_encoding_session", "get_installed_video_avi_encoders"}


def test_bridge_reaches_every_command_and_the_page_is_fenced(ctx):
    program = ctx.start("bridge")
    report = program.wait_report(lambda r: r["stayed"] is not None, 60, "the page's command report")
    check(report["bridge"] and report["origin"] == "girandel://localhost",
          f"bridge {report['bridge']} at origin {report['origin']}")
    commands = report["commands"]
    pending = []
    for name, answer in commands.items():
        if "firstKey" not in answer:
            continue
        if answer.get("error") == f"Command {name} not found":
            pending.append(name)
            continue
        key = answer["firstKey"]
        want = (f"invalid args `{key}` for command `{name}`: "
                f"command {name} missing required key {key}")
        check(not answer["ok"] and answer["error"] == want,
              f"{name} with no arguments answered {answer}, not {want!r}")
    check(commands["frontend_ready"] == {"ok": True, "value": True}, f"{commands['frontend_ready']}")
    check(commands["get_app_version"] == {"ok": True, "value": "1.2.4"}, f"{commands['get_app_version']}")
    check(commands["Quit_app"] == {"ok": False, "error": "Command Quit_app not found"},
          f"{commands['Quit_app']}")
    check(commands["set_window_title"]["error"].startswith("invalid args `title` for command `set_window_title`"),
          f"{commands['set_window_title']}")
    for name, answer in commands.items():
        base = name.replace(" (run)", "")
        if (base != "Quit_app" and answer.get("error") == f"Command {base} not found"
                and base not in pending):
            pending.append(base)
    if "resize_current_window" not in pending:
        check(commands["resize_current_window (run)"]["error"].startswith(
            "invalid args `width` for command `resize_current_window`"),
            f"{commands['resize_current_window (run)']}")
    if "save_text_file_to_path" not in pending:
        check(commands["save_text_file_to_path (run)"] == {"ok": True, "value": True},
              f"{commands['save_text_file_to_path (run)']}")
        check(program.file("bridge-text.txt") == "olá, engrenagens\n".encode(),
              f"bridge-text.txt holds {program.file('bridge-text.txt')!r}")
    if "save_binary_file_to_path" not in pending:
        check(program.file("bridge-bytes.bin") == bytes([0, 1, 127, 128, 255]),
              f"bridge-bytes.bin holds {program.file('bridge-bytes.bin')!r}")
        long = bytes((i * 7) & 255 for i in range(10000))
        check(program.file("bridge-long.bin") == long, "bridge-long.bin does not hold the 10000 bytes")
        bad = commands["save_binary_file_to_path (run)++"]
        check(not bad["ok"] and bad["error"].startswith("invalid args `bytes` for command"),
              f"a byte list holding 256 answered {bad}")
        check(program.file("bridge-bad.bin") is None, "a refused byte list wrote a file")
    if "save_binary_file_to_path" not in pending:
        # The byte road: Uint8Arrays of random bytes, carried apart from the JSON text.
        for entry in report["byteRoad"]:
            check(entry["answer"] == {"ok": True, "value": True},
                  f"{entry['size']} bytes by the byte road answered {entry['answer']}")
            written = program.file(entry["path"])
            check(written is not None and len(written) == entry["size"]
                  and hashlib.sha256(written).hexdigest() == entry["sha256"],
                  f"{entry['path']} does not hold the page's {entry['size']} bytes")
        bad = report["byteRoadList"]
        check(not bad["ok"] and bad["error"].startswith("invalid args `bytes` for command"),
              f"a list holding 256 beside the byte road answered {bad}")
        check(program.file("byte-road-bad.bin") is None, "a refused byte list wrote a file")
    if "get_installed_video_avi_encoders" not in pending:
        want = [{"id": "msvc", "label": "Microsoft Video 1 - Low Resolution (MSVC)"},
                {"id": "x264vfw", "label": "x264vfw - H.264/MPEG-4 AVC codec (x264)"}]
        check(commands["get_installed_video_avi_encoders"] == {"ok": True, "value": want},
              f"{commands['get_installed_video_avi_encoders']}")
    if "open_external_url" not in pending:
        check(not commands["open_external_url (run)"]["ok"], "an ftp URL was opened")
    # The fence around the page.
    check(not report["inlineRan"], "an inline script ran despite the content security policy")
    for directive in ("img-src", "connect-src"):
        check(directive in report["csp"], f"no {directive} violation reported: {report['csp']}")
    check(any(d.startswith("script-src") for d in report["csp"]), f"inline script not refused: {report['csp']}")
    check(report.get("worker") is True, f"a module worker from the app scheme did not answer: {report.get('worker')}")
    check(report["dataImage"] and report["blobImage"],
          f"data: image {report['dataImage']}, blob: image {report['blobImage']}")
    check(report["popupBlocked"], "window.open made a webview")
    check(report["stayed"], "the page navigated away from the app scheme")
    ctx.note(f"commands not in the app yet: {', '.join(sorted(set(pending))) or 'none'}"
             f" (video commands belong to a later issue: {sorted(VIDEO_COMMANDS & set(pending))})")
    non_video = sorted(set(pending) - VIDEO_COMMANDS)
    if ctx.strict:
        check(not non_video, f"commands not reached: {non_video}")


def test_web_link_goes_to_the_desktops_browser_and_the_page_stays(ctx):
    program = ctx.start("link", fake_browser=True)
    program.wait_report(lambda r: r["stayed"] is not None, 25, "the page to be ready")
    main = program.main_window()
    # The link sits in the page's bottom right corner.
    program.click(main[1] + main[3] - 80, main[2] + main[4] - 30)
    opened = wait_for(lambda: program.file("opened-uri.txt"), 10, "the fake browser to be started")
    check(opened == b"https://example.invalid/girandel-link?x=1", f"the browser got {opened!r}")
    # The page reports the press on the link; its report may come after the browser started.
    report = program.wait_report(lambda r: r["clicks"] >= 1, 10, "the page's report of the click on the link")
    # A navigation the program let through would take the page, and its title, within a moment.
    time.sleep(0.5)
    report = program.report()
    check(report is not None and report["ready"], "the page went away after the link")
    check(report["clicks"] == 1, f"clicks {report['clicks']}")


def test_close_request_reaches_the_page_and_quit_app_ends_the_program(ctx):
    program = ctx.start("close")
    program.wait_report(lambda r: r["ready"], 20, "the page to be ready")
    main = program.main_window()
    ctx.display.run(["wmctrl", "-i", "-c", main[0]])
    program.wait_report(lambda r: r["close"] == 1, 5, "girandel-app-close-requested in the page")
    ctx.display.run(["wmctrl", "-i", "-c", main[0]])
    program.wait_report(lambda r: r["close"] == 2, 5, "a second close event")
    check(program.process.poll() is None, "the program ended on a refused close")
    program.key("q")
    code = program.wait_end("the quit key")
    check(code == 0, f"quit_app ended the program with code {code}")


def test_menu_shows_the_installer_language(ctx):
    for lang_value, first_menu, item in (("1046", "_Arquivo", "_Novo"), ("1033", "_File", "_New")):
        program = ctx.start(f"menu-{lang_value}", registry_lang=lang_value)
        program.wait_report(lambda r: r["ready"], 20, "the page to be ready")
        dump = wait_for(lambda: (open(program.menu_dump).read()
                                 if os.path.exists(program.menu_dump) else None), 5, "the menu dump")
        main_part = dump.split("[main]", 1)[1].split("\n[", 1)[0]
        check(main_part.startswith("\n" + first_menu + "\n"), f"main menu for {lang_value}: {main_part!r}")
        check(f"\n  {item}\n" in main_part, f"no {item} under {first_menu}: {main_part!r}")
        check("[splash]" not in dump or "[splash] no menu bar" in dump, f"splash has a menu: {dump!r}")
        program.stop()


def test_aux_window_disables_the_main_window_until_closed(ctx):
    program = ctx.start("aux")
    program.wait_report(lambda r: r["ready"], 20, "the page to be ready")
    program.click(100, 400)
    program.wait_report(lambda r: r["clicks"] == 1, 5, "a click on the enabled main window")
    program.key("a")
    report = program.wait_report(lambda r: "open_aux_window (run)" in r["commands"], 10,
                                 "open_aux_window's answer")
    check(report["commands"]["open_aux_window (run)"] == {"ok": True, "value": True},
          f"{report['commands']['open_aux_window (run)']}")
    aux = wait_for(lambda: ctx.display.titled(lambda t: t == "Sobre"), 10, "the About window")
    _, x, y, width, height, _ = aux[0]
    check((width, height) == (600, 380), f"About window is {width}x{height}")
    program.click(60, 400)
    ctx.display.run(["wmctrl", "-i", "-c", aux[0][0]])
    wait_for(lambda: not ctx.display.titled(lambda t: t == "Sobre"), 5, "the About window to close")
    program.click(80, 420)
    # The program hands the page its presses in order: once the press after the close has come, one
    # taken while the window was disabled would be in the report before it.
    # The first press, at (100, 400) of the screen, tells where the page lies.
    first = program.report()["clickAt"][0]
    x, y = 100 - first[0], 400 - first[1]
    near = lambda at, px, py: abs(at[0] - (px - x)) <= 2 and abs(at[1] - (py - y)) <= 2
    try:
        report = program.wait_report(lambda r: any(near(at, 80, 420) for at in r["clickAt"]), 5,
                                     "a click once the main window is enabled again")
    except Failure as failure:
        raise Failure(f"{failure}: the page's presses at {(program.report() or {}).get('clickAt')},"
                      f" the page's origin at {(x, y)} of the screen") from None
    check(not any(near(at, 60, 400) for at in report["clickAt"]) and report["clicks"] == 2,
          f"the main window took a click while disabled: presses at {report['clickAt']}")


def test_resizing_the_unmaximized_main_window_writes_window_state(ctx):
    program = ctx.start("resize")
    program.wait_report(lambda r: r["ready"], 20, "the page to be ready")
    state_file = os.path.join(program.config, "com.morvenda.girandel", "window-state.json")
    main = program.main_window()
    wait_for(lambda: "MAXIMIZED_HORZ" in ctx.display.net_wm_state(main[0]), 10, "the main window to be maximized")
    # The program takes its X events in order: once the page has had a press sent after the window
    # was maximized, the program has had every size change the maximizing made.
    program.click(100, 400)
    program.wait_report(lambda r: r["clicks"] == 1, 10, "a click on the maximized main window")
    check(not os.path.exists(state_file), "window-state.json written while maximized")
    ctx.display.run(["wmctrl", "-i", "-r", main[0], "-b", "remove,maximized_vert,maximized_horz"])
    wait_for(lambda: "MAXIMIZED" not in ctx.display.net_wm_state(main[0]), 10,
             "the main window to leave the maximized state")
    ctx.display.run(["xdotool", "windowsize", "--sync", main[0], "900", "650"])

    def written():
        return open(state_file).read() if os.path.exists(state_file) else None

    def resized():
        # Unmaximizing may write the window's size before the resize does; the last write counts.
        text = written()
        try:
            return text if text and abs(json.loads(text)["width"] - 900) <= 2 else None
        except ValueError:
            return None
    text = wait_for(resized, 10, "window-state.json with the new width")
    stored = json.loads(text)
    check(text == '{\n  "width": %d,\n  "height": %d\n}' % (stored["width"], stored["height"]),
          f"window-state.json is {text!r}")
    check(abs(stored["width"] - 900) <= 2 and abs(stored["height"] - 650) <= 40,
          f"stored {stored} after a resize to 900x650")


# ---------------------------------------------------------------------------------------------
# The real program with its own page: its native menu read and clicked through AT-SPI.

ATSPI_CALL_TIMEOUT_MS = 30_000


def atspi():
    # Imported late: it connects to the session bus the display started.
    import pyatspi
    from gi.repository import Atspi
    # A call to the program's accessibility tree fails after 0.8 s by default; a busy machine can
    # hold the program's main loop that long, and a test then waits rather than fails.
    Atspi.set_timeout(ATSPI_CALL_TIMEOUT_MS, ATSPI_CALL_TIMEOUT_MS)
    return pyatspi


def accessible_children(node):
    try:
        return [c for c in node if c is not None]
    except Exception:  # noqa: BLE001 - a node that went away has no children
        return []


def find_accessible(node, predicate, depth=12):
    if node is None or depth < 0:
        return None
    try:
        if predicate(node):
            return node
    except Exception:  # noqa: BLE001 - a node that went away matches nothing
        return None
    for child in accessible_children(node):
        found = find_accessible(child, predicate, depth - 1)
        if found is not None:
            return found
    return None


def program_accessible():
    desktop = atspi().Registry.getDesktop(0)
    return next((app for app in accessible_children(desktop) if app.name == "girandel"), None)


def menu_node(*path):
    """The native menu's entry at the path of labels (mnemonics left out), or None."""
    app = program_accessible()
    bar = find_accessible(app, lambda n: n.getRoleName() == "menu bar")
    node = bar
    for label in path:
        node = next((c for c in accessible_children(node) if c.name == label), None) if node else None
    return node


def menu_entries(*path):
    """(label, enabled) of the entries under a menu, or None when the path is not a menu."""
    node = menu_node(*path)
    if node is None or node.getRoleName() != "menu":
        return None
    enabled = atspi().STATE_ENABLED
    return [(c.name, c.getState().contains(enabled)) for c in accessible_children(node)]


def choose_menu_item(*path):
    """Chooses a native menu item as a user would, through its accessible action."""
    def press():
        node = menu_node(*path)
        # GTK refuses the action while the item's previous one is still queued; then it is tried again.
        return node is not None and node.queryAction().nActions > 0 and node.queryAction().doAction(0)
    wait_for(press, 20, f"the native menu item {' > '.join(path)} to take its action")


def native_question(display):
    """The unsaved-changes question of the desktop program: (window id, its text) or None."""
    # Only the program's dialogs are searched: the main window's page is a deep tree.
    dialogs = [w for w in accessible_children(program_accessible()) if w.getRoleName() in ("alert", "dialog")]
    label = next((found for found in (find_accessible(d, lambda n: n.getRoleName() == "label"
                  and n.name.startswith("Do you want to save changes to ")) for d in dialogs) if found), None)
    if label is None:
        return None
    windows = display.titled(lambda t: t == "Girandel")
    dialogs = [w for w in windows if w[3] < 900]
    return (dialogs[0][0], label.name) if dialogs else None


def answer_native_question(display, window_id, mnemonic):
    display.run(["xdotool", "windowactivate", "--sync", window_id], check_rc=False)
    display.run(["xdotool", "key", f"alt+{mnemonic}"])


def wait_app_ready(program):
    """The real program's main window is up and its page has put the stage list into the menu."""
    try:
        wait_for(lambda: [w for w in program.display.titled(lambda t: "Girandel" in t) if w[3] > 900],
                 40, "the main window")
    except Failure as failure:
        raise Failure(f"{failure}; {missing_main_window(program)}") from None
    return wait_for(lambda: menu_entries("Tools"), 20, "the native Tools menu")


def test_native_menu_items_reach_the_page_and_the_stage_list_comes_back(ctx):
    program = ctx.start_app("menu-items", registry_lang="1033")
    tools = dict(wait_app_ready(program))
    check(tools.get("Add planet") is True and tools.get("Add coupling") is False,
          f"Tools with one stage: {tools}")
    choose_menu_item("Tools", "Add planetary stage")
    stages = wait_for(lambda: menu_entries("Tools", "Add planet"), 15,
                      "the native Add planet item to list the stages")
    check(stages == [("Stage 1", True), ("Stage 2", True)], f"Add planet lists {stages}")
    check(dict(menu_entries("Tools")).get("Add coupling") is True, "Add coupling stays disabled with two stages")
    # A stage item reaches the page too: the new planet makes an unsaved change, and Undo brings
    # back the clean two-stage project only through the page (Ctrl+Z).
    choose_menu_item("Tools", "Add planet", "Stage 2")
    choose_menu_item("File", "New")
    question = wait_for(lambda: native_question(ctx.display), 15, "the unsaved-changes question")
    check(question[1] == "Do you want to save changes to Untitled?", f"the question reads {question[1]!r}")
    answer_native_question(ctx.display, question[0], "n")
    wait_for(lambda: menu_entries("Tools", "Add planet") is None, 15, "New to leave one stage")


def test_exit_and_close_with_unsaved_changes_ask_natively_and_cancel_keeps_all(ctx):
    program = ctx.start_app("exit", registry_lang="1033")
    wait_app_ready(program)
    choose_menu_item("Tools", "Add planetary stage")
    wait_for(lambda: menu_entries("Tools", "Add planet"), 15, "the second stage")
    main = [w for w in ctx.display.titled(lambda t: "Girandel" in t) if w[3] > 900][0]
    stages = ["Stage 1", "Stage 2"]
    for how, ask in (("the window's close button", lambda: ctx.display.run(["wmctrl", "-i", "-c", main[0]])),
                     ("File > Exit", lambda: choose_menu_item("File", "Exit"))):
        ask()
        question = wait_for(lambda: native_question(ctx.display), 30, f"the question after {how}")
        answer_native_question(ctx.display, question[0], "c")
        wait_for(lambda: not [w for w in ctx.display.windows() if w[0] == question[0]], 10,
                 "the question to close")
        # The page hears the answer a moment after the dialog has gone, and before a menu item chosen
        # after it: once the stage that item adds is listed, the page has taken the answer. A train
        # that Cancel had replaced or a program that it had ended lists no such stage.
        choose_menu_item("Tools", "Add planetary stage")
        stages.append(f"Stage {len(stages) + 1}")
        want = [(stage, True) for stage in stages]
        try:
            wait_for(lambda: program.process.poll() is not None or menu_entries("Tools", "Add planet") == want, 20,
                     f"the stage added after Cancel on {how}")
        except Failure:
            pass
        check(program.process.poll() is None, f"the program ended after Cancel on {how}")
        check(menu_entries("Tools", "Add planet") == want,
              f"the train changed after Cancel on {how}: {menu_entries('Tools', 'Add planet')}, not {want}")
    # Don't Save lets the program end.
    choose_menu_item("File", "Exit")
    try:
        question = wait_for(lambda: native_question(ctx.display), 30, "the question on the last Exit")
    except Failure:
        ctx.display.run(["import", "-window", "root", os.path.join(ctx.out_dir, "exit-last.png")])
        raise
    answer_native_question(ctx.display, question[0], "n")
    code = program.wait_end("the answer to the last Exit's question")
    check(code == 0, f"Exit ended the program with code {code}")


LAUNCH_PROJECT = {
    "version": 1,
    "app": "Girandel",
    "data": {"stages": [{"id": 1, "solarZ": 24, "planetsZ": [12], "annulusZ": 48},
                        {"id": 2, "solarZ": 20, "planetsZ": [20], "annulusZ": 60},
                        {"id": 3, "solarZ": 30, "planetsZ": [15], "annulusZ": 60}]},
}


def test_a_launch_file_opens_at_start_with_its_name_in_the_title(ctx):
    def write_project(run, program):
        with open(os.path.join(run.home, "três estágios.girx"), "w") as f:
            json.dump(LAUNCH_PROJECT, f)
        return program
    program = ctx.start_app("launch", registry_lang="1033", args=["três estágios.girx"], arrange=write_project)
    wait_app_ready(program)
    stages = wait_for(lambda: menu_entries("Tools", "Add planet"), 15, "the launch file's three stages")
    check([label for label, _ in stages] == ["Stage 1", "Stage 2", "Stage 3"], f"Add planet lists {stages}")
    titled = wait_for(lambda: ctx.display.titled(lambda t: t.startswith("três estágios.girx")), 10,
                      "the file's name in the main window's title")
    check(titled[0][3] > 900, f"the titled window is {titled[0]}")


def test_the_user_guide_opens_through_the_launcher(ctx):
    def beside_a_guide(run, program):
        # The program looks for its guides beside itself: a copy in the home with a guide of its own.
        folder = os.path.join(run.home, "app")
        os.makedirs(os.path.join(folder, "docs"))
        copy = os.path.join(folder, "girandel")
        shutil.copy2(program, copy)
        with open(os.path.join(folder, "docs", "Girandel User's Guide.pdf"), "wb") as f:
            f.write(b"%PDF-1.4\n%%EOF\n")
        install_default_app(run, "fake-viewer", ("application/pdf",), "%f", "opened-file.txt")
        return copy
    program = ctx.start_app("guide", registry_lang="1033", arrange=beside_a_guide)
    wait_app_ready(program)
    choose_menu_item("Help", "User's guide")
    opened = wait_for(lambda: program.file("opened-file.txt"), 15, "the launcher to start the PDF viewer")
    check(opened.decode().endswith("/app/docs/Girandel User's Guide.pdf"), f"the viewer got {opened!r}")


# ---------------------------------------------------------------------------------------------
# The program itself, with the built page: the auxiliary windows opened from its native menu.

def app_main_window(ctx):
    # Titled after the product (and its project, once the page sets it); the splash is 300 x 300.
    found = [w for w in ctx.display.titled(lambda t: t.endswith("Girandel")) if w[3] > 400]
    return found[0] if found else None


def shown_main_window(ctx):
    """The program's main window, waited for: one read of the window list may miss it on a loaded
    machine (seen once, just after the splash had closed)."""
    return wait_for(lambda: app_main_window(ctx), 20, "the program's main window in the window list")


def wait_app_main_window(ctx, program, what):
    """The program's main window once shown; a program that never shows it is named with what it
    left: whether it still runs, the windows up, and the end of its output."""
    try:
        return wait_for(lambda: app_main_window(ctx), 40, what)
    except Failure as failure:
        raise Failure(f"{failure}; {missing_main_window(program)}") from None


def missing_main_window(program):
    """What a program whose main window never showed left, for the failure message: whether it
    runs, its page processes, the windows up, the end of its output, and a screenshot beside its log."""
    program.log.flush()
    with open(program.log.name, errors="replace") as f:
        said = [line.strip() for line in f if line.strip() and "CRITICAL" not in line and "WARNING" not in line]
    shot = os.path.splitext(program.log_path)[0] + "-no-main-window.png"
    program.display.run(["import", "-window", "root", shot], check_rc=False)
    return (f"the program {program_state(program)}; its page processes {page_process_states(program)}; "
            f"windows {program.display.windows()}; its last output {said[-5:]}; screenshot {shot}")


def start_aux_app(ctx, name):
    # Xvfb has no GL: WebKit's compositing mode then leaves the windows of the real page
    # unpainted after their first frame, so the program draws without it here.
    program = ctx.start_app(name, extra_env={"WEBKIT_DISABLE_COMPOSITING_MODE": "1"}, bound_s=150)
    wait_app_main_window(ctx, program, "the program's main window with the editor")
    # The page sends its language and stage list once it has mounted; the menu follows.
    wait_for(lambda: program.menu_part("main"), 10, "the native menu")
    # The splash closes and the main window takes the focus once the page has drawn.
    main = wait_for(lambda: not [w for w in ctx.display.titled(lambda t: t == "Girandel") if w[3] <= 400]
                    and app_main_window(ctx), 20, "the splash to close beside the main window")
    wait_for(lambda: ctx.display.active_window() == int(main[0], 16), 20, "the main window to take the focus")
    # Its menu bar is drawn with the labels the page sent: the tests take it as the enabled bar.
    wait_still(ctx, lambda name: menu_bar_shot(ctx, main, name), "the main window's menu bar to be drawn")
    return program


def wait_still(ctx, shoot, what, colours=3):
    """Until two shots in a row (shoot(file name) answers the file) are the same picture, of at least
    `colours` colours (text on a ground): what is drawn has stopped changing. A text caret's blink
    (a line of a few dozen pixels) does not count as a change."""
    names = ["still-a.png", "still-b.png"]
    last = [None]

    def still():
        names.reverse()
        shot = shoot(names[0])
        many = int(subprocess.run(["identify", "-format", "%k", shot], capture_output=True, text=True,
                                  timeout=20).stdout.strip() or 0) >= colours
        same = last[0] is not None and not differs(last[0], shot, 50)
        last[0] = shot
        return many and same
    wait_for(still, 30, what)


def menu_text(program):
    return open(program.menu_dump).read() if os.path.exists(program.menu_dump) else ""


def menu_part(program, label):
    dump = menu_text(program)
    if f"[{label}]" not in dump:
        return None
    return dump.split(f"[{label}]", 1)[1].split("\n[", 1)[0]


Program.menu_part = lambda self, label: menu_part(self, label)


def keys_to(ctx, window_id, *keys):
    if window_id is not None:
        # Not windowactivate --sync: a window the program keeps behind its auxiliary one never
        # reports itself active; its auxiliary window is then.
        ctx.display.activate(window_id)
    # The X server hands the keys to the program in order, and the program its page: the next key
    # needs no pause. A key that opens something the next keys need waits for it (open_from_menu).
    for key in keys:
        ctx.display.run(["xdotool", "key", "--clearmodifiers", key])


def wait_page_drawn(ctx, window):
    """Until the page's own grey background shows where a new webview is first white."""
    shot = os.path.join(ctx.out_dir, "aux-page.png")

    def drawn():
        x, y = client_origin(ctx, window[0])
        ctx.display.run(["import", "-window", "root", "-crop", f"1x1+{x + 3}+{y + 200}", shot])
        # A grey pixel may be written as gray(239) rather than srgb(239,239,239).
        return set(ctx.display.pixel(shot, 0, 0)) == {239}
    wait_for(drawn, 20, f"the {window[5]} page to be drawn")

    # The page takes clicks and keys once it has put up its controls and drawn them.
    def controls():
        page = next((w for w in accessible_children(program_accessible()) if w.name == window[5]), None)
        return find_accessible(page, lambda n: n.getRoleName() in PAGE_CONTROLS, depth=40)
    wait_for(controls, 20, f"the {window[5]} page's controls in the accessibility tree")
    wait_still(ctx, lambda name: ctx.display.run(["import", "-window", window[0], os.path.join(ctx.out_dir, name)])
               and os.path.join(ctx.out_dir, name), f"the {window[5]} page to stop changing")


# What an auxiliary window's page puts up for the user to act on.
PAGE_CONTROLS = {"push button", "link", "entry", "spin button", "combo box", "page tab", "radio button",
                 "check box", "toggle button"}


def click_page(ctx, window, px, py):
    """A click at (px, py) of the window's page."""
    x, y = client_origin(ctx, window[0])
    ctx.display.move_pointer(x + px, y + py)
    ctx.display.run(["xdotool", "click", "1"])


def click_page_until(ctx, window, px, py, done, what):
    """Clicks (px, py) of the window's page until done() holds: a click that arrives while a busy
    window is still drawing is lost, and clicking a tab or a choice again is harmless."""
    def clicked():
        click_page(ctx, window, px, py)
        return poll(done, 5)
    wait_for(clicked, 60, what)


def page_control_state(window, role, name, state):
    """Whether the control of the window's page with that role and name is in that state (an
    accessibility state such as "STATE_CHECKED"), as the page itself reports it."""
    frame = next((w for w in accessible_children(program_accessible()) if w.name == window[5]), None)
    control = find_accessible(frame, lambda n: n.getRoleName() == role and n.name == name, depth=40)
    try:
        return control is not None and control.getState().contains(getattr(atspi(), state))
    except Exception:  # noqa: BLE001 - a control that went away is in no state
        return False


def choose_english_in_preferences(ctx, prefs):
    """The window's layout is fixed: the language tab, its first choice (English), then Ok. Each
    click counts once the page shows its effect: the pointer's hover alone changes the picture."""
    click_page_until(ctx, prefs, 262, 24, lambda: page_control_state(prefs, "page tab", "Idiomas", "STATE_SELECTED"),
                     "the preferences' language tab")
    click_page_until(ctx, prefs, 38, 77, lambda: page_control_state(prefs, "radio button", "English", "STATE_CHECKED"),
                     "English chosen on the language tab")
    click_page(ctx, prefs, 311, 379)


def client_origin(ctx, window_id):
    out = ctx.display.run(["xwininfo", "-id", window_id]).stdout
    value = lambda key: int(out.split(key, 1)[1].split()[0])
    return value("Absolute upper-left X:"), value("Absolute upper-left Y:")


def menu_bar_shot(ctx, main, name):
    shot = os.path.join(ctx.out_dir, name)
    x, y = client_origin(ctx, main[0])
    ctx.display.run(["import", "-window", "root", "-crop", f"{min(main[3], 400)}x22+{x}+{y}", shot])
    return shot


def differs(a, b, pixels=20):
    result = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True, text=True, timeout=20)
    return float(result.stderr.split()[0]) > pixels


AUX_MENU_KEYS = {
    # File: End reaches Exit, the separator is skipped upwards.
    "Preferências": ("alt+a", "f"),
    "Exemplos": ("alt+a", "End", "Up", "Up", "Return"),
    "Dados das engrenagens": ("alt+f", "g"),
    "Sobre": ("alt+j", "End", "Return"),
}

AUX_MENU_PATHS = {
    "Preferências": ("Arquivo", "Preferências"),
    "Exemplos": ("Arquivo", "Exemplos"),
    "Dados das engrenagens": ("Ferramentas", "Dados das engrenagens"),
    "Sobre": ("Ajuda", "Sobre"),
}


def open_from_menu(ctx, main, title):
    """Chooses the item by its access keys; a menu that missed the keys (a focus change at that
    moment) is closed and the keys are sent again, and last the item's accessible action is used."""
    access, *rest = AUX_MENU_KEYS[title]
    for _ in range(3):
        keys_to(ctx, main[0], access)
        # The menu takes the keys that follow once it has mapped and grabbed the keyboard.
        if poll(lambda: menu_popup_shown(ctx), 10):
            keys_to(ctx, None, *rest)
            # Keys a menu missed leave no window: after a while they are sent again.
            opened = poll(lambda: ctx.display.titled(lambda t: t == title), 10)
            if opened:
                return opened
        keys_to(ctx, main[0], "Escape", "Escape")
    choose_menu_item(*AUX_MENU_PATHS[title])
    return wait_for(lambda: ctx.display.titled(lambda t: t == title), 15, f"the {title} window")


def menu_popup_shown(ctx):
    """Whether one of the program's menus has popped up (GTK grabs the keyboard as it maps it)."""
    found = ctx.display.run(["xdotool", "search", "--onlyvisible", "--class", "girandel"], check_rc=False).stdout
    return any("_NET_WM_WINDOW_TYPE_POPUP_MENU" in ctx.display.run(["xprop", "-id", w, "_NET_WM_WINDOW_TYPE"],
                                                                   check_rc=False).stdout for w in found.split())


AUX_SIZES = {"Preferências": (560, 405), "Exemplos": (460, 500), "Sobre": (600, 380)}


def test_aux_windows_open_from_the_native_menu_one_at_a_time(ctx):
    program = start_aux_app(ctx, "app-aux")
    main = shown_main_window(ctx)
    enabled_bar = menu_bar_shot(ctx, main, "menu-bar-enabled.png")
    for title, keys in AUX_MENU_KEYS.items():
        windows = open_from_menu(ctx, main, title)
        check(len(windows) == 1, f"{len(windows)} windows titled {title}")
        if title in AUX_SIZES:
            size = (windows[0][3], windows[0][4])
            want = AUX_SIZES[title]
            check(abs(size[0] - want[0]) <= 2 and abs(size[1] - want[1]) <= 2, f"{title} window is {size}, not {want}")
        else:
            # The gear data window fits itself to its form: at least its floor size.
            def fitted():
                w = ctx.display.titled(lambda t: t == title)
                return w and w[0][3] >= 640 and w[0][4] >= 390
            wait_for(fitted, 10, "the gear data window to fit its form")
        # While it is open the main window takes nothing: its menu bar is drawn insensitive, and
        # its menu keys open no second window.
        # Drawn again once the window manager has mapped the auxiliary window: waited for, as the
        # drawing enabled again below is.
        wait_for(lambda: differs(enabled_bar, menu_bar_shot(ctx, main, "menu-bar-disabled.png")), 10,
                 f"the main window's menu bar drawn insensitive while {title} is open")
        keys_to(ctx, main[0], *keys)
        # Nothing answers keys that do nothing: a second window would have opened within a second.
        time.sleep(1.0)
        check(len(ctx.display.titled(lambda t: t == title)) == 1, f"a second {title} window opened")
        ctx.display.run(["wmctrl", "-i", "-c", windows[0][0]])
        wait_for(lambda: not ctx.display.titled(lambda t: t == title), 5, f"the {title} window to close")
        # The next menu keys need the main window enabled again (keys_to gives it the focus).
        try:
            wait_for(lambda: not differs(enabled_bar, menu_bar_shot(ctx, main, "menu-bar-again.png")), 20,
                     f"the main window's menu bar drawn enabled once {title} closed")
        except Failure:
            raise Failure(f"the main window's menu bar did not come back once {title} closed") from None


def time_scale_slider():
    """(value, minimum, maximum, value text) of the time-scale slider as AT-SPI gives it, or None."""
    slider = find_accessible(program_accessible(), lambda n: n.getRoleName() == "slider", depth=60)
    if slider is None:
        return None
    value = slider.queryValue()
    text = next((a.split(":", 1)[1] for a in slider.getAttributes() if a.startswith("valuetext:")), None)
    return (round(value.currentValue, 4), round(value.minimumValue, 4), round(value.maximumValue, 4), text)


def test_choices_in_aux_windows_reach_the_main_window(ctx):
    program = start_aux_app(ctx, "app-choice")
    main = shown_main_window(ctx)
    # A screen reader gets the time scale (1 of 0.1 to 10), not the slider's position (0 of -9 to 9).
    slider = wait_for(time_scale_slider, 20, "the time-scale slider in the accessibility tree")
    check(slider == (1, 0.1, 10, "1"), f"the time-scale slider reads {slider}")
    check(program.menu_part("main").startswith("\n_Arquivo\n"), f"menu {program.menu_part('main')!r}")
    # Examples: the second tile loads the Ford Model T, whose three stages the menu then lists.
    examples = open_from_menu(ctx, main, "Exemplos")
    # The page's layout is fixed: two columns of 158 px tiles, 10 px apart, centred under the header.
    wait_page_drawn(ctx, examples[0])
    click_page(ctx, examples[0], 314, 154)
    wait_for(lambda: not ctx.display.titled(lambda t: t == "Exemplos"), 5, "the examples window to close itself")
    wait_for(lambda: "Planetária 2" in (program.menu_part("main") or ""), 10,
             "the main window to load the example (the menu lists its stages)")
    # Preferences: English on the language tab, then Ok; the main window's menu follows.
    prefs = open_from_menu(ctx, main, "Preferências")
    wait_page_drawn(ctx, prefs[0])
    choose_english_in_preferences(ctx, prefs[0])
    wait_for(lambda: not ctx.display.titled(lambda t: t == "Preferências"), 10, "Ok to close the preferences window")
    wait_for(lambda: (program.menu_part("main") or "").startswith("\n_File\n"), 10,
             "the main window's menu in English")
    check(app_main_window(ctx) is not None, "the main window went away")


def test_the_about_mail_link_opens_the_mail_program_with_the_address_only(ctx):
    def with_a_mail_program(run, program):
        install_default_app(run, "fake-mail", ("x-scheme-handler/mailto",), "%u", "opened-mail.txt")
        return program
    program = ctx.start_app("about-mail", arrange=with_a_mail_program,
                            extra_env={"WEBKIT_DISABLE_COMPOSITING_MODE": "1"}, bound_s=150)
    wait_app_main_window(ctx, program, "the program's main window with the editor")
    wait_for(lambda: program.menu_part("main"), 10, "the native menu")
    about = open_from_menu(ctx, shown_main_window(ctx), "Sobre")
    wait_page_drawn(ctx, about[0])

    def mail_link():
        window = next((w for w in accessible_children(program_accessible()) if w.name == "Sobre"), None)
        return find_accessible(window, lambda n: n.getRoleName() == "link" and n.name == "girandel@velmira.example",
                               depth=40)
    link = wait_for(mail_link, 20, "the mail link in the About window")
    x, y, width, height = link.queryComponent().getExtents(atspi().DESKTOP_COORDS)
    check(width > 0 and height > 0, f"the mail link lies at {(x, y, width, height)}")
    # A real click: the program follows only links the user chose.
    program.click(x + width // 2, y + height // 2)
    opened = wait_for(lambda: program.file("opened-mail.txt"), 15, "the mail program to be started")
    check(opened == b"mailto:girandel@velmira.example", f"the mail program got {opened!r}")
    time.sleep(0.5)
    check(program.process.poll() is None, "the program ended after the mail link")
    check(mail_link() is not None, "the About window left its page for the mail link")


# ---------------------------------------------------------------------------------------------
# The first view of the default train, read off the screen.

BORDER = b"\xc8\xc8\xc8"  # the frame of the editor's panels
SCENE_BACKGROUND = (0xF9, 0xF9, 0xFB)


def read_ppm(path):
    data = subprocess.run(["convert", path, "ppm:-"], capture_output=True, check=True, timeout=20).stdout
    header, size, _depth, pixels = data.split(b"\n", 3)
    width, height = map(int, size.split())
    return width, height, pixels


def scene_box(shot):
    """The scene panel: between the first two rows of panel frame across the right of the window,
    as wide as the frame's top row runs."""
    width, height, pixels = shot
    x0, x1 = int(0.6 * width), int(0.95 * width)
    rows = []
    for y in range(40, height):
        row = pixels[3 * (y * width + x0):3 * (y * width + x1)]
        if sum(row[i:i + 3] == BORDER for i in range(0, len(row), 3)) > 0.9 * (x1 - x0):
            if not rows or y > rows[-1] + 1:
                rows.append(y)
    if len(rows) < 2:
        return None
    top, bottom = rows[0], rows[1]
    at = lambda x: pixels[3 * (top * width + x):3 * (top * width + x) + 3]
    left = right = x1
    while left > 0 and at(left - 1) == BORDER:
        left -= 1
    while right < width - 1 and at(right + 1) == BORDER:
        right += 1
    return left, top, right, bottom


def drawn_columns(shot, box):
    """Columns holding the drawing, over the panel's middle third of rows."""
    width, _, pixels = shot
    left, top, right, bottom = box
    a, b = top + (bottom - top) // 3, top + 2 * (bottom - top) // 3
    columns = []
    for x in range(left + 1, right):
        off = 0
        for y in range(a, b, 2):
            i = 3 * (y * width + x)
            off += sum(abs(pixels[i + k] - SCENE_BACKGROUND[k]) for k in range(3)) > 60
        if off > 3:
            columns.append(x)
    return columns


def drawn_rows(shot, box):
    """Rows of the panel's middle third holding the drawing (pixels well off the scene's
    background): the ring spans them from top to bottom, the parts tree and buttons lie aside."""
    width, _, pixels = shot
    left, top, right, bottom = box
    a, b = left + (right - left) // 3, left + 2 * (right - left) // 3
    rows = []
    for y in range(top + 1, bottom):
        row = pixels[3 * (y * width + a):3 * (y * width + b)]
        off = sum(sum(abs(row[i + k] - SCENE_BACKGROUND[k]) for k in range(3)) > 60
                  for i in range(0, len(row), 3))
        if off > 3:
            rows.append(y)
    return rows


def shown_view(ctx, window_id, name):
    """The scene panel and the rows of the train drawn in it, in a shot of the window."""
    path = os.path.join(ctx.out_dir, f"{name}.png")
    ctx.display.run(["import", "-window", window_id, path])
    shot = read_ppm(path)
    box = scene_box(shot)
    return (box, drawn_rows(shot, box)) if box else (None, [])


def check_ring_inside(view, what):
    box, rows = view
    check(box is not None and rows, f"{what}: no scene panel with a drawing found")
    left, top, right, bottom = box
    check(rows[0] >= top + 3 and rows[-1] <= bottom - 3,
          f"{what}: the ring spans rows {rows[0]}..{rows[-1]} of the view {top}..{bottom}: it is cut at"
          " the view's edge")
    check(rows[-1] - rows[0] > 0.5 * (bottom - top),
          f"{what}: the ring spans rows {rows[0]}..{rows[-1]}, too little of the view {top}..{bottom}")
    return f"{what}: view rows {top}..{bottom}, ring rows {rows[0]}..{rows[-1]}"


def first_drawn_view(ctx, main, name):
    """The first view of the train once drawn: the tooltip or a lone button is a few rows, the
    train is drawn once it fills a fifth of the panel."""
    def drawn():
        view = shown_view(ctx, main[0], name)
        return view if view[0] and len(view[1]) > 0.2 * (view[0][3] - view[0][1]) else None
    return wait_for(drawn, 60, "the 3D view of the default train")


def test_the_view_shows_the_whole_ring_first_and_after_its_panel_is_resized(ctx):
    ctx.start_app("first-view", bound_s=150)
    main = wait_for(lambda: app_main_window(ctx), 40, "the program's main window")
    ctx.note(check_ring_inside(first_drawn_view(ctx, main, "first-view"), "first frame, maximized at 1280x800"))
    # Dragging the splitter under the view resizes its panel many times over: the view follows
    # every size until the user moves the camera.
    (left, top, right, bottom), _ = shown_view(ctx, main[0], "first-view")
    x0, y0 = client_origin(ctx, main[0])
    x, y = x0 + (left + right) // 2, y0 + bottom + 5
    # Three drags, each a size change of its own: the next starts once the panel has taken the last.
    panel_bottom = bottom
    for drag in range(3):
        ctx.display.move_pointer(x, y - 55 * drag)
        ctx.display.run(["xdotool", "mousedown", "1"])
        for step in range(1, 6):
            ctx.display.move_pointer(x, y - 55 * drag - 11 * step)
        ctx.display.run(["xdotool", "mouseup", "1"])

        def moved_up(above=panel_bottom):
            box = shown_view(ctx, main[0], "first-view-resized")[0]
            return box[3] if box and box[3] < above - 40 else None
        panel_bottom = wait_for(moved_up, 20, f"drag {drag + 1} to make the view's panel shorter")
    ctx.display.move_pointer(x0 + 5, y0 + 5)

    def shorter():
        view = shown_view(ctx, main[0], "first-view-resized")
        return view if view[0] and view[0][3] < bottom - 100 else None
    wait_for(shorter, 10, "the view to be 160 px shorter")
    # The frames of the new size are drawn in software, some time after the panel took it: the view
    # is read once two shots in a row show the same panel and the same rows drawn in it.
    last = [None]

    def settled():
        view = shown_view(ctx, main[0], "first-view-resized")
        seen, last[0] = last[0], (view[0], view[1][:1] + view[1][-1:])
        return view if view[0] and view[1] and seen == last[0] else None
    ctx.note(check_ring_inside(wait_for(settled, 30, "the view's frames of its new size"),
                               "after dragging the splitter up"))


def test_the_first_view_shows_the_whole_ring_on_a_screen_of_another_shape(ctx):
    # A 4:3 screen, as a classroom projector gives: the window, and the view beside the editor's
    # column, are of another shape than on the wide screen.
    screen = Display(ctx.out_dir, screen="1024x768")
    wide = ctx.display
    ctx.display = screen
    try:
        ctx.start_app("first-view-4x3", bound_s=150)
        main = wait_for(lambda: app_main_window(ctx), 40, "the program's main window")
        ctx.note(check_ring_inside(first_drawn_view(ctx, main, "first-view-4x3"), "first frame, maximized at 1024x768"))
    finally:
        ctx.stop_all()
        ctx.display = wide
        screen.stop()


def is_green(colour):
    return all(abs(a - b) <= 4 for a, b in zip(colour, GREEN))


def test_unknown_app_paths_answer_our_404_and_nothing_reaches_past_the_bridge(ctx):
    program = ctx.start("inject", scenario="inject")
    report = program.wait_report(lambda r: r.get("rawTop") is not None, 30,
                                 "the raw message handler's answers")
    refused = "Commands are answered only for the program's own pages"
    for key in ("rawFrame", "rawTop"):
        check(refused in report[key] or report[key] == "no handler",
              f"{key}: a message without the bridge's token got {report[key]!r}")
    # The byte road by hand from the page, without the token, with a made-up one, and as a GET.
    for key, answer in report["rawBytes"].items():
        check(answer.startswith("answered 403: ") and refused in answer,
              f"a byte-road request {key} got {answer!r}")
    # A frame of another origin (a sandboxed document of ours) is not let in at all; were it,
    # its requests must be refused or never leave WebKit.
    foreign = report["foreign"]
    if foreign != "no answer from the frame":
        check(isinstance(foreign, dict) and foreign["origin"] == "null", f"the frame reported {foreign!r}")
        for key in ("forged", "simple"):
            answer = foreign[key]
            check(answer.startswith("failed: ") or (answer.startswith("answered 403: ") and refused in answer),
                  f"the frame of another origin's {key} request got {answer!r}")
    # The page then goes to girandel://localhost/x<img src=y onerror="...invoke(...)">: our
    # plain 404 replaces it (the green goes) and no script of that address runs.
    shot = os.path.join(ctx.out_dir, "inject.png")

    def page_replaced():
        ctx.display.run(["import", "-window", "root", shot])
        return not is_green(ctx.display.pixel(shot, 640, 420))
    wait_for(page_replaced, 15, "the unknown address's answer to replace the page")
    time.sleep(3)
    for name in ("injected.txt", "raw-frame.txt", "raw-top.txt", "raw-bytes.bin"):
        check(program.file(name) is None, f"{name} was written")
    check(program.process.poll() is None, "the program ended")


def test_a_16_mib_title_is_cut_to_4096_characters(ctx):
    program = ctx.start("title", scenario="title")
    report = program.wait_report(lambda r: "hugeTitle" in r, 40, "set_window_title's answer")
    check(report["hugeTitle"] == {"ok": True, "value": True}, f"{report['hugeTitle']}")
    check(program.process.poll() is None, "the program ended")
    title = program.title(program.main_window()[0])
    check(title == PREFIX + "\u00e9" * (4096 - len(PREFIX)),
          f"a title of {len(title)} characters: {title[:40]!r}...")


def test_questions_asked_at_once_open_one_dialog_and_the_rest_answer_cancelled(ctx):
    # 2,000 calls through the bridge at once: on a loaded machine they take minutes, not seconds.
    program = ctx.start("questions", scenario="questions", bound_s=700)
    try:
        report = program.wait_report(lambda r: sum(r.get("unsaved", {}).values()) >= 1999, 600,
                                     "1,999 answers while one question is open")
    except Failure as failure:
        seen = (program.report() or {}).get("unsaved")
        raise Failure(f"{failure}; the answers so far: {seen}; the program {program_state(program)}") from None
    check(report["unsaved"] == {"cancel": 1999}, f"answers while the question is open: {report['unsaved']}")
    questions = ctx.display.titled(lambda t: t == "Girandel")
    check(len(questions) == 1, f"{len(questions)} question windows")
    ctx.display.run(["xdotool", "windowactivate", "--sync", questions[0][0]], check_rc=False)
    ctx.display.run(["xdotool", "key", "Return"])  # Yes, the default button
    report = program.wait_report(
        lambda r: sum(r["unsaved"].values()) == 2000 and sum(r.get("opened", {}).values()) >= 19,
        20, "the question's answer and 19 of 20 open dialogs answered")
    check(report["unsaved"] == {"cancel": 1999, "save": 1}, f"{report['unsaved']}")
    check(report["opened"] == {"null": 19}, f"open dialogs while one is open: {report['opened']}")
    choosers = wait_for(lambda: [w for w in ctx.display.windows() if not w[5].startswith(PREFIX)],
                        10, "the open dialog")
    check(len(choosers) == 1, f"{len(choosers)} dialogs: {choosers}")
    ctx.display.run(["xdotool", "windowactivate", "--sync", choosers[0][0]], check_rc=False)
    ctx.display.run(["xdotool", "key", "Escape"])
    report = program.wait_report(lambda r: sum(r["opened"].values()) == 20, 10,
                                 "the cancelled open dialog's answer")
    check(report["opened"] == {"null": 20}, f"{report['opened']}")
    check(program.process.poll() is None, "the program ended")


def test_an_aux_window_closes_itself_while_a_dialog_of_the_main_window_is_up(ctx):
    program = ctx.start("aux-under-dialog", scenario="auxUnderDialog")
    chooser = wait_for(lambda: [w for w in ctx.display.windows() if w[5] == "Girandel" and w[3] > 400], 20,
                       "the open dialog")[0]
    report = program.wait_report(lambda r: "aux" in r, 20, "open_aux_window's answer")
    check(report["aux"] == {"ok": True, "value": True}, f"open_aux_window answered {report['aux']}")
    wait_for(lambda: ctx.display.titled(lambda t: t == "Sobre"), 10, "the About window")
    wait_for(lambda: not ctx.display.titled(lambda t: t == "Sobre"), 10, "the About window to close itself")
    check([w for w in ctx.display.windows() if w[0] == chooser[0]], "the open dialog went with the About window")
    ctx.display.run(["xdotool", "windowactivate", "--sync", chooser[0]], check_rc=False)
    ctx.display.run(["xdotool", "key", "Escape"])
    # The report holds "dialog": null until the answer comes.
    report = program.wait_report(lambda r: r["dialog"] is not None, 10, "the cancelled open dialog's answer")
    check(report["dialog"] == {"ok": True, "value": None}, f"the open dialog answered {report['dialog']}")


def test_stored_window_sizes_are_held_to_the_screen(ctx):
    for index, stored in enumerate(('{"width": 100000, "height": 100000}',
                                    "[4294967295, 4294967295]")):
        def prepare(program, text=stored):
            folder = os.path.join(program.config, "com.morvenda.girandel")
            os.makedirs(folder)
            with open(os.path.join(folder, "window-state.json"), "w") as f:
                f.write(text)
        program = ctx.start(f"window-state-{index}", prepare=prepare)
        program.wait_report(lambda r: r["ready"], 30, f"the page to be ready with {stored}")
        main = program.main_window()
        ctx.display.run(["wmctrl", "-i", "-r", main[0], "-b", "remove,maximized_vert,maximized_horz"])
        wait_for(lambda: "MAXIMIZED" not in ctx.display.net_wm_state(main[0]), 5,
                 "the main window to leave the maximized state")
        wait_settled(program, "the main window to settle at its normal size")
        _, _, _, width, height, _ = program.main_window()
        check(320 <= width <= 1280 and 240 <= height <= 800,
              f"with {stored} the normal size is {width}x{height}, not within the 1280x800 screen")
        program.stop()


def wait_settled(program, what):
    """Until the main window's place and size are the same before and after a press on its page has
    come through the program (which takes its X events in order), and the page is as wide as it."""
    def settled():
        before = program.main_window()[1:5]
        x, y, width, height = before
        clicks = program.report()["clicks"]
        program.click(min(max(x + width // 2, 1), 1270), min(max(y + height // 2, 1), 790))
        report = program.wait_report(lambda r: r["clicks"] > clicks, 10, "a click on the main window")
        after = program.main_window()[1:5]
        return before == after and report["width"] == after[2]
    wait_for(settled, 30, what)


def test_fifos_at_start_and_in_the_open_dialog_block_nothing(ctx):
    def prepare(program):
        folder = os.path.join(program.config, "com.morvenda.girandel")
        os.makedirs(folder)
        os.mkfifo(os.path.join(folder, "window-state.json"))
        os.mkfifo(os.path.join(program.config, "girandel", "registry.ini"))
        os.mkfifo(os.path.join(program.home, "pipe.girx"))
    program = ctx.start("fifo", prepare=prepare)
    program.wait_report(lambda r: r["ready"] and r["stayed"] is not None, 30,
                        "the page with FIFOs as window-state.json and registry.ini")
    program.key("o")
    choosers = wait_for(lambda: [w for w in ctx.display.windows() if not w[5].startswith(PREFIX)],
                        10, "the open dialog")
    wait_chooser_folder(program.home)
    type_file_name(ctx, choosers[0], os.path.join(program.home, "pipe.girx"), "ctrl+l")
    # Through the button's accessible action, which needs no focus.
    wait_for(lambda: press_dialog_button("Open"), 20, "the open dialog's Open button to take its action")
    report = program.wait_report(lambda r: r.get("dialog") is not None, 20,
                                 "the open dialog's answer for a FIFO")
    check(report["dialog"] == {"ok": False, "error": "Cannot read a FIFO (named pipe): only a "
                                                     "regular file can be opened"},
          f"the open dialog answered {report['dialog']}")


# ---------------------------------------------------------------------------------------------
# The video export under a hostile page (tests/desktop/page/assets/video scenarios.js).

def answer_save_dialog(ctx, path):
    """Types `path` into the save dialog that opens next, and replaces what it names if asked."""
    chooser = wait_for(lambda: [w for w in ctx.display.titled(lambda t: t == "Girandel") if w[3] > 400], 30,
                       "the save dialog")[0]
    before = {w[0] for w in ctx.display.windows()}
    wait_chooser_folder(os.path.dirname(path))
    type_file_name(ctx, chooser, path)
    # Saved through the button: a name that matches a file opens the completion list, which would
    # take a Return.
    wait_for(lambda: press_dialog_button("Save"), 20, "the save dialog's Save button to take its action")

    def answered():
        windows = ctx.display.windows()
        if not [w for w in windows if w[0] == chooser[0]]:
            return True
        for question in [w for w in windows if w[0] not in before]:
            keys_to(ctx, question[0], "alt+r")  # Replace
        return False
    wait_for(answered, 30, f"the save dialog to answer {path}")


def dialogs_state():
    """What the program's dialogs hold, for a failure message: each one's focused control and the
    texts of its text fields (a name typed, a question asked)."""
    pyatspi = atspi()
    said = []
    for dialog in program_dialogs():
        found = []

        def walk(node, depth):
            if depth > 40:
                return
            try:
                role, state = node.getRoleName(), node.getState()
                focused = state.contains(pyatspi.STATE_FOCUSED)
                shown = role == "text" or (role == "label" and state.contains(pyatspi.STATE_SHOWING))
                text = node.queryText().getText(0, -1) if shown else None
            except Exception:  # noqa: BLE001 - a node that went away says nothing
                return
            if focused or text:
                found.append(f"{role} {text!r}" if text else f"{role} {node.name!r}")
                found[-1] += " (focused)" if focused else ""
            for child in accessible_children(node):
                walk(child, depth + 1)
        walk(dialog, 0)
        said.append(f"{dialog.name!r}: {', '.join(found)}")
    return "; ".join(said) or "none"


def program_dialogs():
    return [w for w in accessible_children(program_accessible()) if w.getRoleName() in ("dialog", "file chooser")]


def wait_chooser_folder(folder):
    """Until the program's file dialog lists the folder: keys that reach it before are lost on a busy
    machine, and an answer before names no file (it takes them once it has drawn its folder)."""
    names = {n for n in os.listdir(folder) if not n.startswith(".")}
    check(names, f"{folder} is empty: no entry tells that the dialog shows it")

    def listed():
        return any(find_accessible(d, lambda n: n.getRoleName() == "table cell" and n.name in names, depth=40)
                   for d in program_dialogs())
    wait_for(listed, 30, f"the file dialog to list {folder}")


def type_file_name(ctx, chooser, typed, first_key="ctrl+a"):
    """Types `typed` into the file dialog's name field (after first_key: ctrl+a selects what it holds,
    ctrl+l opens the location field) until the field shows it: keys that reach the dialog before it
    has drawn its folder are lost on a busy machine."""
    def shown():
        return any(find_accessible(d, lambda n: n.getRoleName() == "text"
                                   and n.queryText().getText(0, -1) == typed, depth=40) for d in program_dialogs())

    def typed_in():
        keys_to(ctx, chooser[0], first_key, "ctrl+a")
        ctx.display.run(["xdotool", "type", "--delay", "60", typed])
        return poll(shown, 3)
    wait_for(typed_in, 20, f"the file dialog's name field to show {typed!r}")


def press_dialog_button(label):
    """Presses the program's dialog button of that label through its accessible action."""
    button = next((found for found in (find_accessible(d, lambda n: n.getRoleName() == "push button"
                   and n.name == label, depth=40) for d in program_dialogs()) if found), None)
    return button is not None and button.queryAction().doAction(0)


def test_video_targets_that_are_no_regular_file_are_refused_and_quit_ends(ctx):
    # The save dialog gives a name without an extension the filter's, so the device is one made
    # for the test under an .avi name (the null device's numbers); only root may make one.
    can_make_devices = os.geteuid() == 0

    def prepare(program):
        if can_make_devices:
            os.mknod(os.path.join(program.home, "device.avi"), 0o666 | stat.S_IFCHR, os.makedev(1, 3))
        else:
            with open(os.path.join(program.home, "scenario.girx"), "w") as f:
                json.dump({"scenario": "videoTargets", "withoutDevice": True}, f)
        os.mkfifo(os.path.join(program.home, "fifo.avi"))
        os.symlink(os.path.join(program.home, "nowhere.avi"), os.path.join(program.home, "dangling.avi"))
        with open(os.path.join(program.home, "other.avi"), "wb") as f:
            f.write(b"RIFF another file of the user's")
        os.symlink(os.path.join(program.home, "other.avi"), os.path.join(program.home, "link.avi"))
    program = ctx.start("video-targets", scenario="videoTargets", prepare=prepare)
    home = program.home
    targets = {"fifo": os.path.join(home, "fifo.avi"), "dangling": os.path.join(home, "dangling.avi"),
               "link": os.path.join(home, "link.avi"), "device": os.path.join(home, "device.avi")}
    reasons = {"fifo": "Cannot save over a FIFO (named pipe): only a regular file can be replaced",
               "dangling": "Cannot save through a symbolic link that leads nowhere",
               "link": "Cannot save over a symbolic link: only a regular file can be replaced",
               "device": "Cannot save over a device: only a regular file can be replaced"}
    if not can_make_devices:
        ctx.note("not root: the device target is left out")
    for name, path in targets.items():
        if name == "device" and not can_make_devices:
            continue
        answer_save_dialog(ctx, path)
        # A start that opened the FIFO for writing would wait for a reader for ever.
        report = program.wait_report(lambda r: name in r.get("targets", {}), 30, f"the start on the {name}")
        entry = report["targets"][name]
        check(entry["picked"] == {"ok": True, "value": path}, f"the dialog answered {entry['picked']}")
        check(entry["start"] == {"ok": False, "error": "Could not create AVI file: " + reasons[name]},
              f"the start on the {name} answered {entry['start']}")
    check(open(os.path.join(home, "other.avi"), "rb").read() == b"RIFF another file of the user's",
          "the link's file was written")
    check(not os.path.lexists(os.path.join(home, "nowhere.avi")), "the dangling link's target was made")
    check(os.path.islink(targets["link"]) and os.path.islink(targets["dangling"]), "a link was replaced")
    check(stat.S_ISFIFO(os.lstat(targets["fifo"]).st_mode), "the FIFO was replaced")
    check(not can_make_devices or stat.S_ISCHR(os.lstat(targets["device"]).st_mode), "the device was replaced")
    program.key("q")
    wait_for(lambda: program.process.poll() is not None, 30, "quit_app to end the program")
    check(program.process.returncode == 0, f"the program ended with {program.process.returncode}")


def synthetic_avi():
    """A small RIFF AVI with its two headers, as a file of the user's that a link may lead to."""
    def chunk(name, data):
        return name + len(data).to_bytes(4, "little") + data + (b"\0" if len(data) % 2 else b"")
    def riff_list(kind, body):
        return chunk(b"LIST", kind + body)
    body = riff_list(b"hdrl", chunk(b"avih", b"a" * 56) + riff_list(b"strl", chunk(b"strh", b"vids" + b"s" * 52)))
    body += riff_list(b"movi", chunk(b"00dc", b"frame"))
    return b"RIFF" + (len(body) + 4).to_bytes(4, "little") + b"AVI " + body


def test_the_fix_up_patches_the_recorded_file_not_the_link_its_name_became(ctx):
    program = ctx.start("video-fix-up", scenario="fixUpReplaced")
    home = program.home
    other = os.path.join(home, "other.avi")
    with open(other, "wb") as f:
        f.write(synthetic_avi())
    path = os.path.join(home, "clip.avi")
    answer_save_dialog(ctx, path)
    report = program.wait_report(lambda r: len(r.get("appended", [])) == 3, 30, "three frames appended")
    check(all(a == {"ok": True, "value": True} for a in report["appended"]), f"appends: {report['appended']}")
    # The recorded file keeps a second name; its own name now leads to the other AVI.
    os.link(path, os.path.join(home, "kept.avi"))
    os.remove(path)
    os.symlink(other, path)
    program.key("f")
    report = program.wait_report(lambda r: "finished" in r, 30, "the finish")
    check(report["finished"] == {"ok": True, "value": True}, f"finish answered {report['finished']}")
    check(open(other, "rb").read() == synthetic_avi(), "the other AVI was patched")
    probed = probe_video(os.path.join(home, "kept.avi"))
    # Its three captures spread over the 37 frames of 1.234 s.
    check(probed is not None and probed[3] == 37 and abs(probed[4] - 1.234) < 0.01,
          f"the recorded file reads as {probed}")


def test_another_windows_page_cannot_reach_the_main_pages_session(ctx):
    program = ctx.start("video-owner", scenario="otherWindowSession")
    path = os.path.join(program.home, "mine.avi")
    answer_save_dialog(ctx, path)
    report = program.wait_report(lambda r: "finished" in r, 60, "the main page's finish after the intruder")
    not_found = {"ok": False, "error": "AVI export session not found."}
    check(report["intruder"] == {"append": not_found, "finish": not_found, "abort": {"ok": True, "value": True}},
          f"the About window's calls answered {report['intruder']}")
    check(report["appendedAfter"] == {"ok": True, "value": True} and report["finished"] == {"ok": True, "value": True},
          f"the owner's append {report['appendedAfter']}, finish {report['finished']}")
    probed = probe_video(path)
    # Its two captures spread over the 30 frames of its second.
    check(probed is not None and probed[3] == 30, f"the owner's file reads as {probed}")


def test_the_x264_dialog_goes_with_its_owner_and_the_program_stays(ctx):
    program = ctx.start("video-x264", scenario="x264OwnerCloses")
    wait_for(lambda: ctx.display.titled(lambda t: t == "x264 settings"), 30, "the x264 settings dialog")
    wait_for(lambda: not ctx.display.titled(lambda t: t in ("x264 settings", "Save video")), 30,
             "the save-video window and its dialog to close")
    check(program.process.poll() is None, f"the program ended with {program.process.poll()}")
    program.click(80, 420)
    report = program.wait_report(lambda r: "after" in r, 20, "a command after the dialog went")
    check(report["after"]["ok"], f"get_app_version answered {report['after']}")
    # A dialog destroyed twice shows here (GTK's check reads the freed widget), when it did not
    # crash the program outright.
    with open(os.path.join(ctx.out_dir, "video-x264.log"), errors="replace") as f:
        log = f.read()
    check("CRITICAL" not in log and "AddressSanitizer" not in log, f"the program's log: {log[-2000:]}")


def hostile_frames(home):
    """Base64 of a 1920 x 1080 progressive JPEG of 20,000 scans and of a PNG of that size whose
    image data goes on to 512 MiB."""
    import base64
    import struct
    import zlib
    source = os.path.join(home, "grey.jpg")
    subprocess.run(["convert", "-size", "1920x1080", "xc:gray", "-interlace", "JPEG", "-quality", "90", source],
                   check=True, timeout=60)
    data = open(source, "rb").read()
    # Markers up to the last scan, then that scan (with any tables just before it) repeated.
    at, starts = 2, []
    while data[at] == 0xFF and data[at + 1] != 0xD9:
        marker, length = data[at + 1], int.from_bytes(data[at + 2:at + 4], "big")
        starts.append((marker, at))
        at += 2 + length
        if marker == 0xDA:
            while not (data[at] == 0xFF and data[at + 1] != 0 and not 0xD0 <= data[at + 1] <= 0xD7):
                at += 1
    last = max(a for m, a in starts if m == 0xDA)
    tables = [a for m, a in starts if m == 0xC4 and a < last]
    previous = max([a for m, a in starts if m == 0xDA and a < last] or [0])
    begin = tables[-1] if tables and tables[-1] > previous else last
    scans = sum(1 for m, _ in starts if m == 0xDA)
    jpeg = data[:at] + data[begin:at] * (20000 - scans) + b"\xff\xd9"

    def png_chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    row = b"\0" + b"\x80\x40\x20\xff" * 1920
    deflate = zlib.compressobj(9)
    stream = deflate.compress(row * 1080) + deflate.flush(zlib.Z_FULL_FLUSH)
    zeros = b"\0" * (1 << 20)
    stream += b"".join(deflate.compress(zeros) for _ in range(512)) + deflate.flush()
    png = (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", 1920, 1080, 8, 6, 0, 0, 0))
           + png_chunk(b"IDAT", stream) + png_chunk(b"IEND", b""))
    return base64.b64encode(jpeg).decode(), base64.b64encode(png).decode()


def test_slow_frames_are_answered_within_bounds_and_hold_nothing_else_back(ctx):
    def prepare(program):
        jpeg, png = hostile_frames(program.home)
        with open(os.path.join(program.home, "scenario.girx"), "w") as f:
            json.dump({"scenario": "slowFrames", "jpeg": jpeg, "png": png}, f)
    program = ctx.start("video-slow", scenario="slowFrames", prepare=prepare)
    busy = {"ok": False, "error": "The export session is still writing the previous frame."}
    refused = {"ok": False, "error": "Could not decode captured JPEG frame."}
    for key in ("jpeg", "png"):
        answer_save_dialog(ctx, os.path.join(program.home, f"{key}.avi"))
        # Before, each of the eight took the table for 20 s or more in turn, and held a pool thread.
        report = program.wait_report(lambda r: key in r, 60, f"the eight {key} frames' answers")
        entry = report[key]
        check(entry["started"]["ok"], f"the {key} session's start answered {entry['started']}")
        check(entry["aux"]["answer"] == {"ok": True, "value": True}, f"open_aux_window answered {entry['aux']}")
        # Each is refused, or answered at once while another of the session is being decoded.
        answers = [a["answer"] for a in entry["appends"]]
        check(refused in answers and all(a in (refused, busy) for a in answers),
              f"the eight {key} frames answered {answers}")
        ctx.note(f"{key}: open_aux_window answered after {entry['aux']['ms']:.0f} ms, the frames after "
                 f"{sorted(round(a['ms']) for a in entry['appends'])} ms")
def program_rss_watch(program):
    """Samples the program's resident memory (the process under the harness's timeout, not its
    web processes) until stopped; answers (stop, peak bytes so far, bytes now)."""
    def pid():
        try:
            with open(f"/proc/{program.process.pid}/task/{program.process.pid}/children") as f:
                children = f.read().split()
            return int(children[0]) if children else None
        except OSError:
            return None
    child = wait_for(pid, 20, "the program's process")
    peak = [0]
    now = [0]
    done = [False]

    def sample():
        while not done[0]:
            try:
                with open(f"/proc/{child}/status") as f:
                    for line in f:
                        if line.startswith("VmRSS:"):
                            now[0] = int(line.split()[1]) * 1024
                            peak[0] = max(peak[0], now[0])
            except OSError:
                return
            time.sleep(0.1)
    import threading
    threading.Thread(target=sample, daemon=True).start()
    return (lambda: done.__setitem__(0, True)), (lambda: peak[0]), (lambda: now[0])


def sha256_of(data):
    return hashlib.sha256(data).hexdigest() if data is not None else None


def test_getters_on_object_prototype_get_no_token_and_the_bridge_still_carries_calls(ctx):
    # The hooks look through every value that passes them, the list's bytes among them: 20 s on a
    # machine at load 13, and past two minutes on a loaded 2-core one.
    program = ctx.start("token-hooks", scenario="tokenHooks", bound_s=900)
    report = program.wait_report(lambda r: "tokenHooks" in r, 600, "the hooked calls' answers")["tokenHooks"]
    check(report["leaks"] == [], f"page script saw the token: {report['leaks'][:10]}")
    # The hooks were live: promises looked up `then` through Object.prototype.
    check(report["hits"].get("then", 0) > 0 and report["hits"].get("promiseThen", 0) > 0,
          f"the hooks never ran: {report['hits']}")
    check(report["bytesAnswer"] == {"ok": True, "value": True}, f"the byte list answered {report['bytesAnswer']}")
    check(report["textAnswer"] == {"ok": True, "value": True}, f"the text answered {report['textAnswer']}")
    data = program.file("hooked-bytes.bin")
    check(data is not None and len(data) == report["size"] and sha256_of(data) == report["sha256"],
          "hooked-bytes.bin does not hold the page's bytes")
    check(program.file("hooked-text.txt") == b"hooked", "hooked-text.txt was not written")


def test_hostile_byte_road_parts_neither_crash_nor_hold_memory_and_stalled_lists_go(ctx):
    # Sending the hundred thousand lists took 175 s on a loaded 2-core machine, and longer under
    # more load.
    # Its page refuses a hundred thousand parts on purpose: their rejections stay out of the log.
    program = ctx.start("byte-road-hostile", scenario="byteRoad", bound_s=900,
                        extra_env={"GIRANDEL_PAGE_CONSOLE": ""})
    stop, peak, _ = program_rss_watch(program)
    try:
        report = program.wait_report(lambda r: r.get("byteRoadHostile", {}).get("later", {}).get("ok")
                                     or len(r.get("byteRoadHostile", {}).get("laterTries", [])) > 120,
                                     600, "a later call to be taken after the unfinished lists")
    finally:
        stop()
    out = report["byteRoadHostile"]
    refused = "Commands are answered only for the program's own pages"
    for key in ("none", "forged"):
        check(out["blobs"][key].startswith("answered 403: ") and refused in out["blobs"][key],
              f"a Blob body with {key} token got {out['blobs'][key]!r}")
    bridge = out["blobs"]["bridge"]
    check(not bridge["ok"] and bridge["error"].startswith("invalid args `bytes`"), f"a Blob by the bridge got {bridge}")
    # Refused as a part that overlaps another, or, when it came first, as a part larger than a
    # part may be.
    check(out["overlap"] in ({"ok": False, "error": "A part of a byte list came twice or overlaps another"},
                             {"ok": False, "error": "The parts of a byte list do not agree"}),
          f"overlapping parts answered {out['overlap']}")
    for name in ("overlap.bin", "blob.bin", "never.bin", "held.bin"):
        check(program.file(name) is None, f"{name} was written")
    # The unfinished lists held the road only until they stalled.
    check(out["whileHeld"] == "Too many byte lists are on their way",
          f"a call right behind a hundred unfinished lists answered {out['whileHeld']}")
    check(out["later"] == {"ok": True, "value": True}, f"the later call answered {out['laterTries'][-3:]}")
    data = program.file("later.bin")
    check(data is not None and len(data) == out["size"] and sha256_of(data) == out["sha256"],
          "later.bin does not hold the page's bytes")
    check(program.process.poll() is None, "the program ended")
    cap = 1 << 30
    check(peak() < cap, f"the program's memory peaked at {peak() / 2**20:.0f} MiB, over the byte lists' cap")
    ctx.note(f"100,000 unfinished lists sent in {out['floodSentMs']} ms; the later call taken after"
             f" {out['laterMs']} ms; peak memory {peak() / 2**20:.0f} MiB")


def test_large_unfinished_lists_of_several_windows_stay_within_one_cap_for_the_program(ctx):
    program = ctx.start("byte-windows", scenario="byteWindows", bound_s=300)
    stop, peak, now = program_rss_watch(program)
    try:
        report = program.wait_report(lambda r: r.get("byteWindows", {}).get("windowsOpen"), 60,
                                     "three auxiliary windows open")
        before = now()
        report = program.wait_report(lambda r: r["byteWindows"].get("later", {}).get("ok")
                                     or len(r["byteWindows"].get("laterTries", [])) > 120,
                                     240, "a later call to be taken after the unfinished lists")
        flood_peak = peak()
        # The unfinished lists stall and are let go: the memory comes back.
        try:
            wait_for(lambda: now() < before + (256 << 20), 120, "the memory of the stalled lists to come back")
        except Failure:
            raise Failure(f"the program holds {(now() - before) / 2**20:.0f} MiB more than before the lists,"
                          f" long after they stalled") from None
    finally:
        stop()
    out = report["byteWindows"]
    check(all(answer == {"ok": True, "value": True} for answer in out["opened"].values()),
          f"the auxiliary windows answered {out['opened']}")
    for kind in ("about", "preferences", "examples"):
        check(program.file(f"flood-{kind}.json") is not None, f"the {kind} window did not send its list")
    check(out["later"] == {"ok": True, "value": True}, f"the later call answered {out['laterTries'][-3:]}")
    check(program.process.poll() is None, "the program ended")
    # Four windows' lists of 512 MiB each on their way: together twice the one cap of 1 GiB,
    # which holds for all windows. What WebKit itself keeps of requests on their way, and of
    # their bodies until it gives the memory back, comes on top: on a busy machine, hundreds of
    # MiB.
    grown = flood_peak - before
    check(grown < (1 << 30) + (768 << 20),
          f"the program's memory grew by {grown / 2**20:.0f} MiB with four windows' lists on their way")
    ctx.note(f"memory before the lists {before / 2**20:.0f} MiB, peak {flood_peak / 2**20:.0f} MiB, after they"
             f" stalled {now() / 2**20:.0f} MiB; the later call's tries: {sorted(set(out['laterTries']))},"
             f" taken after {out['laterMs']} ms")


TESTS = [
    ("splash", test_splash_then_maximized_main_with_the_page_drawn),
    ("bridge", test_bridge_reaches_every_command_and_the_page_is_fenced),
    ("link", test_web_link_goes_to_the_desktops_browser_and_the_page_stays),
    ("close", test_close_request_reaches_the_page_and_quit_app_ends_the_program),
    ("menu", test_menu_shows_the_installer_language),
    ("aux", test_aux_window_disables_the_main_window_until_closed),
    ("resize", test_resizing_the_unmaximized_main_window_writes_window_state),
    ("inject", test_unknown_app_paths_answer_our_404_and_nothing_reaches_past_the_bridge),
    ("title", test_a_16_mib_title_is_cut_to_4096_characters),
    ("questions", test_questions_asked_at_once_open_one_dialog_and_the_rest_answer_cancelled),
    ("aux-under-dialog", test_an_aux_window_closes_itself_while_a_dialog_of_the_main_window_is_up),
    ("window-state", test_stored_window_sizes_are_held_to_the_screen),
    ("fifo", test_fifos_at_start_and_in_the_open_dialog_block_nothing),
    ("video-targets", test_video_targets_that_are_no_regular_file_are_refused_and_quit_ends),
    ("video-fix-up", test_the_fix_up_patches_the_recorded_file_not_the_link_its_name_became),
    ("video-owner", test_another_windows_page_cannot_reach_the_main_pages_session),
    ("video-x264", test_the_x264_dialog_goes_with_its_owner_and_the_program_stays),
    ("video-slow", test_slow_frames_are_answered_within_bounds_and_hold_nothing_else_back),
    ("token-hooks", test_getters_on_object_prototype_get_no_token_and_the_bridge_still_carries_calls),
    ("byte-road-hostile", test_hostile_byte_road_parts_neither_crash_nor_hold_memory_and_stalled_lists_go),
    ("byte-windows", test_large_unfinished_lists_of_several_windows_stay_within_one_cap_for_the_program),
]

# These run the real program with its own page (--app).
APP_TESTS = [
    ("native-menu", test_native_menu_items_reach_the_page_and_the_stage_list_comes_back),
    ("exit", test_exit_and_close_with_unsaved_changes_ask_natively_and_cancel_keeps_all),
    ("launch-file", test_a_launch_file_opens_at_start_with_its_name_in_the_title),
    ("user-guide", test_the_user_guide_opens_through_the_launcher),
    ("app-aux", test_aux_windows_open_from_the_native_menu_one_at_a_time),
    ("app-choice", test_choices_in_aux_windows_reach_the_main_window),
    ("about-mail", test_the_about_mail_link_opens_the_mail_program_with_the_address_only),
    ("video", test_save_video_writes_a_playable_avi_and_webm),
    ("video-cancel", test_cancel_during_a_recording_leaves_no_file),
    ("export", test_export_to_stl_writes_every_body_as_one_solid),
    ("first-view", test_the_view_shows_the_whole_ring_first_and_after_its_panel_is_resized),
    ("first-view-4x3", test_the_first_view_shows_the_whole_ring_on_a_screen_of_another_shape),
]


# The program as a user meets it (splash, icon, installed layout, save dialogs, modal windows, quit).
import user_facing_tests  # noqa: E402 - it reads this module's helpers

TESTS += user_facing_tests.page_tests(sys.modules[__name__])
APP_TESTS += user_facing_tests.app_tests(sys.modules[__name__])
# File > Save video, its files read back by other programs.
import video_file_tests  # noqa: E402 - it reads this module's helpers

APP_TESTS += video_file_tests.app_tests(sys.modules[__name__])


class Context:
    def __init__(self, display, program, out_dir, strict, app=None):
        self.display, self.program, self.out_dir, self.strict = display, program, out_dir, strict
        self.app = app
        self.runs = []
        self.notes = []

    def start(self, name, registry_lang=None, fake_browser=False, scenario=None, prepare=None, bound_s=90,
              extra_env=None):
        run = Program(self.display, self.program, self.out_dir, name, registry_lang, fake_browser,
                      scenario=scenario, prepare=prepare, extra_env=extra_env, bound_s=bound_s)
        self.runs.append(run)
        return run

    def start_app(self, name, registry_lang=None, args=(), arrange=None, extra_env=None, bound_s=90):
        run = Program(self.display, self.app, self.out_dir, name, registry_lang, extra_args=args,
                      arrange=arrange, extra_env=extra_env, bound_s=bound_s)
        self.runs.append(run)
        return run

    def note(self, text):
        self.notes.append(text)

    def stop_all(self):
        for run in self.runs:
            run.stop()
        self.runs = []


def main():
    args = sys.argv[1:]
    allow_cores()
    program, out_dir = os.path.abspath(args[0]), os.path.abspath(args[1])
    only = skip = None
    if "--only" in args:
        only = set(args[args.index("--only") + 1].split(","))
    if "--skip" in args:
        skip = set(args[args.index("--skip") + 1].split(","))
    app = os.path.abspath(args[args.index("--app") + 1]) if "--app" in args else None
    harnesses = int(args[args.index("--harnesses") + 1]) if "--harnesses" in args else 1
    # One of several harnesses at once: it takes its tests from the queue the first one made.
    queue = args[args.index("--queue") + 1] if "--queue" in args else None
    os.makedirs(out_dir, exist_ok=True)
    chosen = []
    for name, test in TESTS + APP_TESTS:
        if (only and name not in only) or (skip and name in skip):
            reason = ""
        elif (name, test) in APP_TESTS and app is None:
            reason = " (no --app program given)"
        else:
            chosen.append((name, test))
            continue
        if queue is None:
            print(f"SKIP {name}: {test.__name__}{reason}")
    if harnesses > 1:
        rest = [a for i, a in enumerate(args) if a != "--harnesses" and (i == 0 or args[i - 1] != "--harnesses")]
        return 1 if harnesses_at_once.run(os.path.abspath(__file__), rest, out_dir, harnesses) else 0
    display = Display(out_dir)
    failed = 0
    passed = 0
    try:
        ctx = Context(display, program, out_dir, strict="--strict" in args, app=app)
        while True:
            place = harnesses_at_once.take_next(queue) if queue else passed + failed
            if place >= len(chosen):
                break
            name, test = chosen[place]
            started = time.time()
            failed_before = failed
            try:
                test(ctx)
                passed += 1
                print(f"PASS {name}: {test.__name__} ({time.time() - started:.1f} s)")
            except Exception as error:  # noqa: BLE001 - every failure is reported, then the next test runs
                failed += 1
                print(f"FAIL {name}: {test.__name__}: {error}")
                # A window that went away is often the program that went: say so, with its last words.
                for run in ctx.runs:
                    said = run.failed_end() or run.running_state()
                    if said:
                        print(f"     {said}")
                if not isinstance(error, Failure):
                    traceback.print_exc()
            finally:
                ctx.stop_all()
            # The window manager lists an ended program's windows a while longer on a busy machine;
            # the next test starts on an empty screen, or a window left there is taken for its own.
            if poll(lambda: not display.windows(), WAIT_LIMIT_S) is None:
                print(f"FAIL {name}: windows still listed {WAIT_LIMIT_S:.0f} s after its programs ended:"
                      f" {display.windows()}")
                if failed_before == failed:
                    passed, failed = passed - 1, failed + 1
            for text in ctx.notes:
                print(f"     note: {text}")
            ctx.notes = []
    finally:
        display.stop()
    print(f"desktop tests: {passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
