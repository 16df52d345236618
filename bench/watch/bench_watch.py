#!/usr/bin/env python3
"""quillon-cli --watch as users run it, with Debian's FFmpeg.

  latency  the time from a file's close (a copy's last write) to its
           encoder's start (the "start" line of --json), against the settle
           time: the goal is the settle time plus at most 0.2 s;
  tree     the resident memory and the inotify watches of a watch of a tree
           of N folders (-r), and the time until it is watched;
  burst    N small clips copied into the folder at once: each converted once,
           the time until the last is done, and quillon-cli's own processor
           time a file (its encoders not counted), against the same FFmpeg
           commands run by a shell loop and by xargs -P J.

Run it pinned to the cores it may use (taskset -c 10,11 bench_watch.py ...):
every program it starts inherits them. The load average is printed beside
each figure; other work on those cores makes the figures worse, not better.
"""

import argparse
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def make_clip(ffmpeg, path, seconds, size):
    subprocess.run([ffmpeg, "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                    f"testsrc=size={size}:rate=25", "-t", str(seconds), path], check=True)


class Watch:
    """quillon-cli --json --watch, its lines read as they come."""

    def __init__(self, cli, ffmpeg, arguments, state):
        env = dict(os.environ, XDG_STATE_HOME=state,
                   PATH=os.path.dirname(ffmpeg) + ":/usr/bin:/bin")
        self.process = subprocess.Popen([cli, "--json", "--watch"] + arguments,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                        env=env, text=True)
        self.lines = []  # (arrival time, object)
        self.changed = threading.Condition()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stdout:
            now = time.monotonic()
            with self.changed:
                self.lines.append((now, json.loads(line)))
                self.changed.notify_all()

    def wait_for(self, test, timeout=600):
        deadline = time.monotonic() + timeout
        with self.changed:
            while True:
                for at, line in self.lines:
                    if test(line):
                        return at, line
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError("quillon-cli did not say it in time")
                self.changed.wait(left)

    def wait_until(self, condition, timeout=1800):
        deadline = time.monotonic() + timeout
        with self.changed:
            while not condition():
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError("quillon-cli did not get there in time")
                self.changed.wait(min(left, 1.0))

    def count(self, test):
        with self.changed:
            return sum(1 for _, line in self.lines if test(line))

    def cpu_seconds(self):
        """The program's own user and system time, its children not counted."""
        with open(f"/proc/{self.process.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        ticks = os.sysconf("SC_CLK_TCK")
        return (int(fields[11]) + int(fields[12])) / ticks

    def memory(self):
        values = {}
        with open(f"/proc/{self.process.pid}/status") as f:
            for line in f:
                key, _, value = line.partition(":")
                if key in ("VmRSS", "VmHWM"):
                    values[key] = int(value.split()[0])
        return values

    def inotify_watches(self):
        total = 0
        folder = f"/proc/{self.process.pid}/fdinfo"
        for fd in os.listdir(folder):
            try:
                with open(os.path.join(folder, fd)) as f:
                    total += sum(1 for line in f if line.startswith("inotify wd:"))
            except OSError:
                pass
        return total

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        status = self.process.wait(timeout=60)
        self.reader.join(timeout=10)
        return status


def bench_latency(args, work):
    source = os.path.join(work, "clip.avi")
    make_clip(args.ffmpeg, source, 1, "160x120")
    data = open(source, "rb").read()
    for settle in args.settle:
        folder = tempfile.mkdtemp(dir=work)
        watched, out = os.path.join(folder, "in"), os.path.join(folder, "out")
        os.makedirs(watched)
        os.makedirs(out)
        watch = Watch(args.cli, args.ffmpeg, ["--settle", str(settle), "-o", out, watched],
                      os.path.join(folder, "state"))
        watch.wait_for(lambda line: line.get("event") == "watch-start")
        delays = []
        for i in range(args.trials):
            path = os.path.join(watched, f"v{i}.avi")
            with open(path, "wb") as f:
                f.write(data)
            closed = time.monotonic()
            started, _ = watch.wait_for(
                lambda line, p=path: line.get("event") == "start" and line.get("source") == p)
            delays.append(started - closed)
            watch.wait_for(lambda line, p=path: line.get("event") == "done" and
                           line.get("source") == p)
        watch.stop()
        over = [d - settle for d in delays]
        print(f"latency  settle {settle:.1f} s: close to encoder start median "
              f"{statistics.median(delays):.3f} s, max {max(delays):.3f} s "
              f"(over the settle time: median {statistics.median(over):.3f} s, "
              f"max {max(over):.3f} s; {args.trials} files)  load {load()}")


def bench_tree(args, work):
    folder = tempfile.mkdtemp(dir=work)
    watched, out = os.path.join(folder, "in"), os.path.join(folder, "out")
    os.makedirs(out)
    top = 100
    made = 0
    for i in range(top):
        base = os.path.join(watched, f"d{i:03}")
        os.makedirs(base)
        made += 1
        for j in range(args.folders // top - 1):
            os.mkdir(os.path.join(base, f"s{j:03}"))
            made += 1
    empty = os.path.join(folder, "empty")
    os.makedirs(empty)
    baseline = Watch(args.cli, args.ffmpeg, ["-o", out, empty], os.path.join(folder, "state0"))
    baseline.wait_for(lambda line: line.get("event") == "watch-start")
    time.sleep(0.5)
    base_memory = baseline.memory()
    baseline.stop()

    began = time.monotonic()
    watch = Watch(args.cli, args.ffmpeg, ["-r", "-o", out, watched], os.path.join(folder, "state"))
    at, _ = watch.wait_for(lambda line: line.get("event") in ("watch-start", "watch-problem"))
    time.sleep(0.5)
    memory = watch.memory()
    watches = watch.inotify_watches()
    problems = watch.count(lambda line: line.get("event") == "watch-problem")
    watch.stop()
    print(f"tree     {made + 1} folders: watched in {at - began:.3f} s, {watches} inotify "
          f"watches, resident {memory['VmRSS'] / 1024:.1f} MiB (peak "
          f"{memory['VmHWM'] / 1024:.1f} MiB; one empty folder: "
          f"{base_memory['VmRSS'] / 1024:.1f} MiB), {problems} problems  load {load()}")


def timed(command, **kwargs):
    began = time.monotonic()
    subprocess.run(command, check=True, **kwargs)
    return time.monotonic() - began


def bench_burst(args, work):
    folder = tempfile.mkdtemp(dir=work)
    clips, watched, out = (os.path.join(folder, name) for name in ("clips", "in", "out"))
    for name in (clips, watched, out):
        os.makedirs(name)
    clip = os.path.join(folder, "clip.avi")
    make_clip(args.ffmpeg, clip, 0.2, "64x48")
    for i in range(args.files):
        shutil.copyfile(clip, os.path.join(clips, f"b{i:04}.avi"))

    # The same FFmpeg commands, from quillon-cli's own plan of them.
    os.makedirs(os.path.join(folder, "plan"))
    plan = subprocess.run([args.cli, "--dry-run", "--json", "-o", os.path.join(folder, "plan"),
                           clips], capture_output=True, text=True,
                          env=dict(os.environ, PATH=os.path.dirname(args.ffmpeg) + ":/usr/bin"))
    commands = [json.loads(line)["command"] for line in plan.stdout.splitlines()]
    loop = timed(["bash", "-c", 'while IFS= read -r -d "" c; do eval "$c" </dev/null '
                  '>/dev/null 2>&1; done'], input="".join(c + "\0" for c in commands).encode())
    shutil.rmtree(os.path.join(folder, "plan"))
    os.makedirs(os.path.join(folder, "plan"))
    xargs = timed(["xargs", "-0", "-P", str(args.jobs), "-I{}", "bash", "-c",
                   '{} </dev/null >/dev/null 2>&1'],
                  input="".join(c + "\0" for c in commands).encode())

    watch = Watch(args.cli, args.ffmpeg, ["--settle", str(args.burst_settle), "-j",
                                          str(args.jobs), "-o", out, watched],
                  os.path.join(folder, "state"))
    watch.wait_for(lambda line: line.get("event") == "watch-start")
    began = time.monotonic()
    for i in range(args.files):
        os.rename(os.path.join(clips, f"b{i:04}.avi"), os.path.join(watched, f"b{i:04}.avi"))
    watch.wait_until(lambda: watch.count(lambda line: line.get("event") == "done") >= args.files)
    last_done = max(at for at, line in watch.lines if line.get("event") == "done")
    time.sleep(2 * args.burst_settle + 0.5)
    cpu = watch.cpu_seconds()
    done = {}
    for _, line in watch.lines:
        if line.get("event") == "done":
            done[line["source"]] = done.get(line["source"], 0) + 1
    watch.stop()
    once = sum(1 for n in done.values() if n == 1)
    outputs = len(os.listdir(out))
    wall = last_done - began
    print(f"burst    {args.files} files moved in at once, -j {args.jobs}: {wall:.1f} s until the "
          f"last is done ({wall - args.burst_settle:.1f} s after the settle time), "
          f"{once} converted once, {len(done) - once} more than once, {outputs} outputs; "
          f"quillon-cli's own CPU {cpu:.2f} s ({1000 * cpu / args.files:.2f} ms a file)  "
          f"load {load()}")
    print(f"         the same FFmpeg commands: a shell loop {loop:.1f} s, xargs -P {args.jobs} "
          f"{xargs:.1f} s  load {load()}")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cli", required=True, help="quillon-cli to measure")
    parser.add_argument("--ffmpeg", default=shutil.which("ffmpeg"))
    parser.add_argument("--settle", type=float, nargs="+", default=[1.0, 5.0])
    parser.add_argument("--trials", type=int, default=10)
    parser.add_argument("--folders", type=int, default=10000)
    parser.add_argument("--files", type=int, default=1000)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--burst-settle", type=float, default=1.0)
    parser.add_argument("--only", choices=["latency", "tree", "burst"])
    args = parser.parse_args()
    print(f"cores {sorted(os.sched_getaffinity(0))}, load {load()}")
    with tempfile.TemporaryDirectory(prefix="bench-watch-") as work:
        if args.only in (None, "latency"):
            bench_latency(args, work)
        if args.only in (None, "tree"):
            bench_tree(args, work)
        if args.only in (None, "burst"):
            bench_burst(args, work)


if __name__ == "__main__":
    sys.exit(main())
