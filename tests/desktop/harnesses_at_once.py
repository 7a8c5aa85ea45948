"""Several harnesses at once, each on a display of its own (its own Xvfb, openbox and session
bus): the tests mostly wait on the program, so two of them share a machine's cores well.

The harnesses take the tests from one list in turn: each asks the shared queue file for the next
place in the list when it is free, so a long test on one leaves the others taking the rest."""

import fcntl
import os
import subprocess
import sys
import tempfile
import threading


def take_next(queue_path):
    """The next free place in the test list; every harness of the run shares the queue file, whose
    length is the number of places taken."""
    with open(queue_path, "a+") as queue:
        fcntl.flock(queue, fcntl.LOCK_EX)
        queue.seek(0)
        taken = len(queue.read())
        queue.write(".")
        return taken


def run(script, args, out_dir, count):
    """Runs `count` harnesses of `script` with `args` (less the out folder), each writing to its own
    out_dir/harness-N and telling its lines with [N] before them; answers the number of failed tests,
    or 1 when a harness ended without saying."""
    fd, queue = tempfile.mkstemp(prefix="girandel-desktop-queue-")
    os.close(fd)
    children = []
    for n in range(1, count + 1):
        harness_out = os.path.join(out_dir, f"harness-{n}")
        command = [sys.executable, script, args[0], harness_out, *args[2:], "--queue", queue]
        child = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                 env=dict(os.environ, PYTHONUNBUFFERED="1"))
        children.append((n, child))
    said = {}
    lock = threading.Lock()

    def tell(n, child):
        for line in child.stdout:
            if line.startswith("desktop tests: "):
                said[n] = line
            with lock:
                sys.stdout.write(f"[{n}] {line}")
                sys.stdout.flush()

    readers = [threading.Thread(target=tell, args=pair) for pair in children]
    for reader in readers:
        reader.start()
    for reader in readers:
        reader.join()
    codes = [child.wait() for _, child in children]
    os.remove(queue)
    passed = failed = 0
    for n, code in zip(range(1, count + 1), codes):
        if n not in said:
            print(f"harness {n} ended (exit {code}) before telling its results")
            failed += 1
            continue
        words = said[n].split()
        passed += int(words[2])
        failed += int(words[4]) or (1 if code != 0 else 0)
    print(f"desktop tests: {passed} passed, {failed} failed ({count} harnesses at once)")
    return failed
