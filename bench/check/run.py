#!/usr/bin/env python3
"""Times `check` on large integer files against cmp and a plain fscanf("%d") loop.

    python3 bench/check/run.py [--build build-check] [--work /tmp/check-bench]
                               [--megabytes 200] [--repeat 7]

Builds the generator and the fscanf loop into the work folder, writes the
files there (never into the repo), warms the page cache, then runs every
program --repeat times in turn and reports the fastest and the median wall
time, the ratios against cmp on the identical pair measured in the same run,
and the peak memory of each program (/usr/bin/time, else getrusage).
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
repo = os.path.dirname(os.path.dirname(here))


def build(work):
    subprocess.run(["g++", "-O2", "-std=c++20", "-o", f"{work}/generate", f"{here}/generate.cpp"], check=True)
    subprocess.run(["gcc", "-O2", "-o", f"{work}/fscanf_loop", f"{here}/fscanf_loop.c"], check=True)


def generate(work, megabytes):
    stamp = f"{work}/generated-{megabytes}"
    if not os.path.exists(stamp):
        subprocess.run([f"{work}/generate", work, str(megabytes)], check=True)
        open(stamp, "w").close()
    for name in ("same", "copy", "last", "lines"):
        with open(f"{work}/{name}.txt", "rb") as f:  # into the page cache
            while f.read(1 << 24):
                pass


def timed(argv, cwd):
    start = time.perf_counter()
    done = subprocess.run(argv, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start, done


def peak_kib(argv, cwd):
    gnu_time = "/usr/bin/time"
    if os.access(gnu_time, os.X_OK):
        done = subprocess.run([gnu_time, "-f", "%M"] + argv, cwd=cwd, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, text=True)
        return int(done.stderr.strip().splitlines()[-1])
    # ru_maxrss of the children is the largest so far; a fresh child process
    # reports its own figure.
    code = ("import resource,subprocess,sys;subprocess.run(sys.argv[1:],stdout=subprocess.DEVNULL);"
            "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)")
    done = subprocess.run([sys.executable, "-c", code] + argv, cwd=cwd, stdout=subprocess.PIPE, text=True)
    return int(done.stdout.strip())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(repo, "build-check"))
    parser.add_argument("--work", default="/tmp/check-bench")
    parser.add_argument("--megabytes", type=int, default=200)
    parser.add_argument("--repeat", type=int, default=7)
    args = parser.parse_args()
    check = os.path.join(os.path.abspath(args.build), "bin", "check")
    work = args.work
    os.makedirs(work, exist_ok=True)
    build(work)
    generate(work, args.megabytes)
    cmp = shutil.which("cmp")

    runs = {
        "cmp, identical pair": [cmp, "same.txt", "copy.txt"],
        "check, identical pair": [check, "10", "in", "same.txt", "copy.txt"],
        "check, last integer differs": [check, "10", "in", "same.txt", "last.txt"],
        "check, other layout": [check, "10", "in", "same.txt", "lines.txt"],
    }
    expected = {
        "check, identical pair": "pass",
        "check, last integer differs": "difference",
        "check, other layout": "pass",
    }
    times = {name: [] for name in runs}
    reports = {}
    for _ in range(args.repeat):
        for name, argv in runs.items():
            seconds, _ = timed(argv, work)
            times[name].append(seconds)
            if name in expected:
                with open(f"{work}/report", "rb") as f:
                    reports[name] = f.read()

    fscanf_seconds, done = timed([f"{work}/fscanf_loop", "same.txt", "copy.txt"], work)
    fscanf_pairs = done.stdout.decode().split()[-1]

    # The verdicts, so that a fast wrong answer cannot pass for a result.
    passed = "10 - Всі числа співпадають!\r\n".encode("cp1251")
    differ = f" 0 - Різні числа на {fscanf_pairs}-ому місці!\r\n".encode("cp1251")
    ok = True
    for name, kind in expected.items():
        want = passed if kind == "pass" else differ
        if reports[name] != want:
            ok = False
            print(f"WRONG VERDICT for {name}: {reports[name]!r}, expected {want!r}")

    size = os.path.getsize(f"{work}/same.txt") / 1e6
    base = min(times["cmp, identical pair"])
    print(f"files of {size:.0f} MB ({fscanf_pairs} integers), best and median of {args.repeat} runs")
    print(f"{'':32} {'best s':>8} {'median s':>9} {'best/cmp':>9} {'peak KiB':>9}")
    for name, argv in runs.items():
        best, median = min(times[name]), statistics.median(times[name])
        print(f"{name:32} {best:8.3f} {median:9.3f} {best / base:9.2f} {peak_kib(argv, work):9d}")
    fscanf_argv = [f"{work}/fscanf_loop", "same.txt", "copy.txt"]
    print(f"{'fscanf loop, identical pair':32} {fscanf_seconds:8.3f} {'':9} {fscanf_seconds / base:9.2f} "
          f"{peak_kib(fscanf_argv, work):9d}")
    for name in ("check, identical pair", "check, other layout"):
        print(f"fscanf loop / {name}: {fscanf_seconds / min(times[name]):.1f} x")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
