#!/usr/bin/env python3
"""Launch-to-playable time of the game, offline, with no server configured.

Starts `quarrix` with a fresh data folder (a first launch: the intro goes
straight into the first level) and again on the folder the first run left (a
second launch: an existing profile), and times from the process start to the
intro's "Intro: opened <scene>" log line, which is written in the frame that
first draws the target scene. The game runs its real-time loop (not
--headless, whose frames follow a fixed clock): in a window on $DISPLAY when
one is set, else on SDL's offscreen driver.

    bench/start_time.py [--binary build/release/quarrix] [--runs 7]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def launch(binary, data, cache, env, limit):
    start = time.perf_counter()
    proc = subprocess.Popen([binary, "--data-dir", data, "--cache-dir", cache, "--no-ads"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env, text=True)
    seconds, scene = None, None
    try:
        for line in proc.stderr:
            if "Intro: opened " in line:
                seconds = time.perf_counter() - start
                scene = line.split("Intro: opened ", 1)[1].split()[0]
                break
            if time.perf_counter() - start > limit:
                break
    finally:
        # Let the frame finish and the save land, then close the game.
        time.sleep(0.3)
        proc.terminate()
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    return seconds, scene


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", default=os.path.join(HERE, "..", "build", "release", "quarrix"))
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--limit", type=float, default=30, help="give a launch up after this many seconds")
    args = ap.parse_args()

    env = dict(os.environ)
    env.setdefault("ALSOFT_DRIVERS", "null")
    if env.get("DISPLAY"):
        env.setdefault("SDL_VIDEODRIVER", "x11")
    else:
        env["SDL_VIDEODRIVER"] = "offscreen"
    results = {"first launch": [], "second launch": []}
    scenes = {}
    for _ in range(args.runs):
        with tempfile.TemporaryDirectory(prefix="quarrix-start-") as tmp:
            data, cache = os.path.join(tmp, "data"), os.path.join(tmp, "cache")
            for case in ("first launch", "second launch"):
                seconds, scene = launch(args.binary, data, cache, env, args.limit)
                if seconds is None:
                    print(f"{case}: the intro never opened its target scene", file=sys.stderr)
                    return 1
                results[case].append(seconds)
                scenes[case] = scene
    print(f"launch to the first frame of the target scene ({env['SDL_VIDEODRIVER']}, {args.runs} runs):")
    for case, times in results.items():
        print(f"  {case:14} -> {scenes[case]:10} median {statistics.median(times):.3f} s"
              f"  min {min(times):.3f}  max {max(times):.3f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
