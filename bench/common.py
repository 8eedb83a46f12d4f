# SPDX-License-Identifier: MIT
"""What the bench/*/run scripts share: their built helpers, one timed run and
one way of taking a program's peak memory, so that the figures of the
different benchmarks compare.

    sys.path.insert(0, os.path.dirname(here)); import common
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass

GNU_TIME = "/usr/bin/time"


def tool(bindir, name):
    """A helper built with the test suite (bench/CMakeLists.txt), in build/bench beside build/bin."""
    path = os.path.normpath(os.path.join(bindir, "..", "bench", name))
    if not os.access(path, os.X_OK):
        sys.exit(f"no {path}: build the test workflow first (cmake --workflow --preset test)")
    return path


@dataclass
class Run:
    seconds: float   # wall time, start to exit
    cpu: float       # user + system time of the program (and of the cat feeding a pipe)
    stdout: bytes    # what it wrote, when asked to keep it
    returncode: int
    peak_kib: int    # peak resident memory, when asked for (see peak_method)


def _has_gnu_time():
    return os.access(GNU_TIME, os.X_OK)


def timed(argv, cwd=None, stdin=None, pipe=False, keep_stdout=False, peak=False):
    """Runs `argv` once. `stdin`: a file to read standard input from, through a
    pipe fed by `cat` with `pipe`. With `peak`, also its peak resident memory:
    GNU time's %M where /usr/bin/time is installed, else the ru_maxrss that
    wait4 reports for the child (peak_method says which, for the output)."""
    with tempfile.NamedTemporaryFile("r") as memory:
        gnu = peak and _has_gnu_time()
        full = [GNU_TIME, "-f", "%M", "-o", memory.name] + list(argv) if gnu else list(argv)
        feed = None
        source = None
        start = time.perf_counter()
        if stdin is not None and pipe:
            feed = subprocess.Popen(["cat", stdin], stdout=subprocess.PIPE)
            source = feed.stdout
        elif stdin is not None:
            source = open(stdin, "rb")
        try:
            child = subprocess.Popen(full, cwd=cwd, stdin=source,
                                     stdout=subprocess.PIPE if keep_stdout else subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
            out = child.stdout.read() if keep_stdout else b""
            _, status, usage = os.wait4(child.pid, 0)
            child.returncode = os.waitstatus_to_exitcode(status)
            seconds = time.perf_counter() - start
            cpu = usage.ru_utime + usage.ru_stime
            if feed is not None:
                feed.stdout.close()
                _, _, fed = os.wait4(feed.pid, 0)
                feed.returncode = 0
                cpu += fed.ru_utime + fed.ru_stime
        finally:
            if source is not None and feed is None:
                source.close()
        kib = 0
        if gnu:
            kib = int(memory.read().split()[-1])
        elif peak:
            kib = usage.ru_maxrss
    return Run(seconds, cpu, out, child.returncode, kib)


def peak_method():
    """One line saying how peak_kib figures were taken, for every report."""
    if _has_gnu_time():
        return "peak memory: GNU time's %M (maximum resident set, KiB)"
    # The kernel keeps the larger of the child's own peak and that of the
    # Python process it was started from, before the exec: the floor shown.
    floor = timed([shutil.which("true") or "/bin/true"], peak=True).peak_kib
    return (f"peak memory: getrusage (ru_maxrss) of the child, no /usr/bin/time here; "
            f"it counts the Python that starts it: /bin/true shows {floor} KiB")


def load():
    """The load average, as a report's first line gives it."""
    one, five, fifteen = os.getloadavg()
    return f"load average {one:.2f} {five:.2f} {fifteen:.2f}"

