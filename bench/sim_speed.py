#!/usr/bin/env python3
"""Headless simulation speed of `quarrix-tool run` on every shipped level.

Each level is ridden by the autopilot with nothing drawn and no sound, and the
speed factor is the simulated time (physics steps x 0.02 s) over the wall time
of the whole process (start-up, content loading and shutdown included). The
CPU factor (simulated time over user + system CPU time) is printed beside it:
on a busy machine the wall figure counts time spent waiting for a core.

    bench/sim_speed.py [--tool build/release/quarrix-tool] [--runs 3] [--instructions] [level ...]

With --instructions each level is also ridden once under callgrind and its
instruction count (whole process, start-up included) is printed: a figure
that, unlike the wall clock, does not move with the machine's load. Beside it
goes the count of the start-up alone (a ride given up at once: loading,
building the level and the HUD, shutting down) and the ride's own count per
simulated second, the total less the start-up.
"""
import argparse
import json
import os
import resource
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
FIXED_STEP = 0.02


def ride(tool, level, env):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    out = subprocess.run([tool, "run", "--level", level, "--autopilot"], capture_output=True, text=True, env=env)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    if out.returncode != 0:
        raise RuntimeError(f"{level}: exit {out.returncode}: {out.stderr.strip()[-300:]}")
    ride = json.loads(out.stdout.strip().splitlines()[-1])
    return ride["physicsSteps"] * FIXED_STEP, wall, cpu, ride["cause"]


def instructions(tool, level, env, extra=()):
    out = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", tool, "run", "--level", level,
                          "--autopilot", *extra], capture_output=True, text=True, env=env)
    for line in out.stderr.splitlines():
        if "Collected :" in line:
            return int(line.split(":")[-1].strip().replace(",", ""))
    raise RuntimeError(f"{level}: no instruction count from callgrind: {out.stderr.strip()[-300:]}")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--tool", default=os.path.join(HERE, "..", "build", "release", "quarrix-tool"))
    ap.add_argument("--runs", type=int, default=3, help="rides per level; the best is reported")
    ap.add_argument("--instructions", action="store_true", help="also count each ride's instructions with callgrind")
    ap.add_argument("levels", nargs="*")
    args = ap.parse_args()
    env = dict(os.environ)
    env.setdefault("ALSOFT_DRIVERS", "null")
    levels = args.levels
    if not levels:
        content = env.get("QX_CONTENT_DIR") or os.path.join(os.path.dirname(os.path.abspath(args.tool)), "content")
        levels = sorted(f[:-5] for f in os.listdir(os.path.join(content, "Levels")) if f.endswith(".json"))
    extra = f" {'instr':>9} {'start-up':>9} {'ride/sim s':>10}" if args.instructions else ""
    print(f"{'level':14} {'simulated':>9} {'wall':>7} {'x real':>7} {'cpu':>7} {'x cpu':>7}{extra}  end")
    worst = worst_cpu = None
    for level in levels:
        runs = [ride(args.tool, level, env) for _ in range(args.runs)]
        sim = runs[0][0]
        wall = min(r[1] for r in runs)
        cpu = min(r[2] for r in runs)
        factor = sim / wall
        worst = factor if worst is None else min(worst, factor)
        worst_cpu = sim / cpu if worst_cpu is None else min(worst_cpu, sim / cpu)
        extra = ""
        if args.instructions:
            n = instructions(args.tool, level, env)
            start = instructions(args.tool, level, env, ("--seconds", "0.02"))
            extra = f" {n / 1e6:8.1f}M {start / 1e6:8.1f}M {(n - start) / 1e6 / sim:9.2f}M"
        print(f"{level:14} {sim:8.1f}s {wall:6.2f}s {factor:6.0f}x {cpu:6.2f}s {sim / cpu:6.0f}x{extra}  {runs[0][3]}")
    print(f"slowest level: {worst:.0f}x real time (wall), {worst_cpu:.0f}x its CPU time")
    return 0


if __name__ == "__main__":
    sys.exit(main())
