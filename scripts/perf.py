#!/usr/bin/env python3
"""`make perf`: the window, start-up, frame and simulator figures, measured side by side.

Every window figure is taken under one Xvfb with Mesa's llvmpipe, each round running the
floors next to the game, so each ratio is against a floor measured in the same run: for CPU,
build/dropline_gl_floor (a bare SDL2 + OpenGL window that only clears and swaps, paced like the
game); for start-up, build/dropline_bare_window (the same window, one cleared frame).
Rounds repeat; a figure is printed as min / median / max over the rounds. The output is the
markdown table that BENCHMARKS.md holds.
"""
import argparse
import json
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

BUILD = os.environ.get("BUILD", "build")
GAME = os.path.join(BUILD, "dropline")
FLOOR = os.path.join(BUILD, "dropline_gl_floor")
BARE = os.path.join(BUILD, "dropline_bare_window")
BENCH = os.path.join(BUILD, "dropline_bench")
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime


def idle_cores(cmd, env, warmup, window):
    """CPU cores the command uses between warmup and warmup + window seconds after it starts."""
    p = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(warmup)
        c0, t0 = cpu_seconds(p.pid), time.monotonic()
        time.sleep(window)
        c1, t1 = cpu_seconds(p.pid), time.monotonic()
    finally:
        p.terminate()
        p.wait()
    return (c1 - c0) / (t1 - t0)


def first_frame(cmd, env):
    """Seconds from spawning the command to its "first frame shown" line, and its peak RSS in MiB."""
    t0 = time.monotonic()
    p = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    seen = None
    for line in p.stdout:
        if "first frame shown" in line and seen is None:
            seen = time.monotonic() - t0
    _, status, usage = os.wait4(p.pid, 0)
    p.returncode = status
    return seen, usage.ru_maxrss / 1024.0


def race_frames(cmd, env):
    """The game's own frame-stats line for a played race: frame median and p99 in ms."""
    out = subprocess.run(cmd, env=env, capture_output=True, text=True).stdout
    m = re.search(r"frame median ([\d.]+) ms p99 ([\d.]+) ms", out)
    return (float(m.group(1)), float(m.group(2))) if m else (None, None)


def fresh_store(tmp, name):
    path = os.path.join(tmp, name)
    for suffix in ("", "-journal", "-wal", "-shm"):
        if os.path.exists(path + suffix):
            os.remove(path + suffix)
    return path


def sim_throughput(tmp, races):
    """`dropline sim --player smart` on a file-backed store: game seconds per wall second of the process."""
    store = fresh_store(tmp, "sim.db")
    t0 = time.monotonic()
    r = subprocess.run([GAME, "sim", "--races", str(races), "--player", "smart", "--prefs", store, "--stats"],
                       capture_output=True, text=True)
    wall = time.monotonic() - t0
    m = re.search(r"sim-stats: ([\d.]+) game s", r.stderr)
    return float(m.group(1)) / wall if m else None


def sim_growth(races):
    """Over a long `dropline sim` (store in memory): wall and CPU ms per race and resident MiB, early against late.

    The early tenth starts after the first race, so the process's start-up is in neither tenth."""
    p = subprocess.Popen([GAME, "sim", "--races", str(races), "--player", "smart"], stdout=subprocess.PIPE, text=True)
    stamps, cpu, rss = [], [], {}
    t0 = time.monotonic()
    marks = {races // 10, races}
    for n, _ in enumerate(p.stdout, 1):
        stamps.append(time.monotonic() - t0)
        cpu.append(cpu_seconds(p.pid))
        if n in marks:
            with open(f"/proc/{p.pid}/status") as f:
                rss[n] = int(re.search(r"VmRSS:\s+(\d+)", f.read()).group(1)) / 1024.0
    p.wait()
    k = max(1, min(races // 10, len(stamps) // 2 - 1))
    per_race = lambda v, a, b: (v[b] - v[a]) / (b - a) * 1000
    wall = (per_race(stamps, 0, k), per_race(stamps, len(stamps) - 1 - k, len(stamps) - 1))
    cpu_ms = (per_race(cpu, 0, k), per_race(cpu, len(cpu) - 1 - k, len(cpu) - 1))
    return wall, cpu_ms, rss.get(races // 10), rss.get(races)


def bench(filter_):
    r = subprocess.run([BENCH, f"--benchmark_filter={filter_}", "--benchmark_format=json"], capture_output=True,
                       text=True)
    return {b["name"].split("/")[0]: b for b in json.loads(r.stdout)["benchmarks"]}


def spread(values, fmt):
    v = [x for x in values if x is not None]
    if not v:
        return "n/a"
    return f"{fmt(min(v))} / {fmt(statistics.median(v))} / {fmt(max(v))}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--window", type=float, default=8, help="seconds of CPU sampling per run")
    ap.add_argument("--growth-races", type=int, default=2000)
    ap.add_argument("--sim-races", type=int, default=40)
    args = ap.parse_args()
    if not os.environ.get("DROPLINE_PERF_DISPLAY"):
        # Re-run under one Xvfb so every window figure shares a display.
        xvfb = shutil.which("xvfb-run")
        if not xvfb:
            sys.exit("perf: xvfb-run not found (scripts/bootstrap installs xvfb)")
        env = dict(os.environ, DROPLINE_PERF_DISPLAY="1")
        sys.exit(subprocess.call([xvfb, "-a", "-s", "-screen 0 1280x1024x24", sys.executable, *sys.argv], env=env))

    env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1", GALLIUM_DRIVER="llvmpipe")
    load_before = os.getloadavg()
    tmp = tempfile.mkdtemp(prefix="dropline-perf-")
    rows = {k: [] for k in ("floor", "menu", "race", "floor_start", "game_start", "floor_rss", "game_rss", "median",
                            "p99")}
    warm = 3.0
    for _ in range(args.rounds):
        rows["floor"].append(idle_cores([FLOOR, "--quit-after", str(warm + args.window + 5)], env, warm, args.window))
        menu = [GAME, "--prefs", fresh_store(tmp, "menu.db"), "--player", "idle", "--quit-after",
                str(warm + args.window + 5)]
        rows["menu"].append(idle_cores(menu, env, warm, args.window))
        # The bot confirms the first menu at once; after the three-second countdown the race runs.
        race = [GAME, "--prefs", fresh_store(tmp, "race.db"), "--player", "smart", "--seed", "3", "--quit-after",
                str(warm + 2 + args.window + 5)]
        rows["race"].append(idle_cores(race, env, warm + 2, args.window))
        s, rss = first_frame([BARE], env)
        rows["floor_start"].append(s)
        rows["floor_rss"].append(rss)
        s, rss = first_frame([GAME, "--prefs", fresh_store(tmp, "start.db"), "--frame-stats", "--quit-after", "0"], env)
        rows["game_start"].append(s)
        rows["game_rss"].append(rss)
        med, p99 = race_frames([GAME, "--prefs", fresh_store(tmp, "frames.db"), "--player", "smart", "--seed", "3",
                                "--frame-stats", "--quit-after", "20"], env)
        rows["median"].append(med)
        rows["p99"].append(p99)

    ratio = lambda a, b: [x / y if x is not None and y else None for x, y in zip(a, b)]
    b = [bench("BM_RaceFrameOverItsPhysics|BM_WholeRace") for _ in range(args.rounds)]
    frame_ratio = [x["BM_RaceFrameOverItsPhysics"]["ratio"] for x in b]
    steps = [x["BM_RaceFrameOverItsPhysics"]["steps_per_frame"] for x in b]
    whole = [x["BM_WholeRace"]["game_s_per_wall_s"] for x in b]
    sim = [sim_throughput(tmp, args.sim_races) for _ in range(args.rounds)]
    wall, cpu_ms, rss_early, rss_late = sim_growth(args.growth_races)
    load_after = os.getloadavg()
    shutil.rmtree(tmp, ignore_errors=True)

    f2 = lambda x: f"{x:.2f}"
    f0 = lambda x: f"{x:.0f}"
    print(f"`make perf`: {args.rounds} rounds, min / median / max; llvmpipe under Xvfb, window 540×960; "
          f"load average {load_before[0]:.1f} before, {load_after[0]:.1f} after, on {os.cpu_count()} cores.")
    print()
    print("| Figure | What it compares | Measured | Target |")
    print("|---|---|---|---|")
    print(f"| Floor: clear + swap | `dropline_gl_floor`, CPU cores over {args.window:.0f} s after {warm:.0f} s | "
          f"{spread(rows['floor'], f2)} cores | |")
    print(f"| First menu, untouched | `dropline --player idle` on a fresh store, CPU cores over the same span | "
          f"{spread(rows['menu'], f2)} cores; {spread(ratio(rows['menu'], rows['floor']), f2)} × the floor | "
          "≤ 0.3 cores |")
    print(f"| A race | `dropline --player smart`, CPU cores from {warm + 2:.0f} s (racing) for {args.window:.0f} s | "
          f"{spread(rows['race'], f2)} cores; {spread(ratio(rows['race'], rows['floor']), f2)} × the floor | "
          "≤ 1.0 core |")
    print(f"| Start-up to the first frame | spawn to the first swap: `dropline` against `dropline_bare_window` | "
          f"{spread([x * 1000 for x in rows['game_start'] if x], f0)} ms against "
          f"{spread([x * 1000 for x in rows['floor_start'] if x], f0)} ms; "
          f"{spread(ratio(rows['game_start'], rows['floor_start']), f2)} × | ≤ 1.6 × |")
    print(f"| Peak resident memory to the first frame | the same two runs (peak RSS) | "
          f"{spread(rows['game_rss'], f0)} MiB against {spread(rows['floor_rss'], f0)} MiB | ≤ 110 MiB |")
    print(f"| A race frame in the window | `dropline --player smart --frame-stats` for 20 s: simulation + "
          f"rendering + swap, median | {spread(rows['median'], f2)} ms | ≤ 4 ms |")
    print(f"| The same frames, p99 | | {spread(rows['p99'], f2)} ms | ≤ 8 ms |")
    print(f"| A race frame against its own physics | `BM_RaceFrameOverItsPhysics`: timers inside `Game::Frame` over "
          f"played races; whole frame ÷ the physics steps it ran ({spread(steps, lambda x: f'{x:.3f}')} a frame) | "
          f"{spread(frame_ratio, lambda x: f'{x:.3f}')} × | ≤ 1.15 × |")
    print(f"| The simulator | `dropline sim --races {args.sim_races} --player smart --prefs FILE --stats`: game s "
          f"played ÷ the process's wall s | {spread(sim, f0)} game s per wall s | ≥ 1000 |")
    print(f"| A whole race, no bot | `BM_WholeRace`: host made, boot scene to the decision | {spread(whole, f0)} "
          f"game s per wall s | ≥ 1200 |")
    k = max(1, args.growth_races // 10)
    print(f"| Time per race over {args.growth_races} races | `dropline sim --races {args.growth_races} --player "
          f"smart`: mean ms a race of races 2–{k + 1} against the last {k}, wall time and the process's CPU time | "
          f"wall {wall[0]:.1f} ms → {wall[1]:.1f} ms; CPU {cpu_ms[0]:.1f} ms → {cpu_ms[1]:.1f} ms | no growth |")
    print(f"| Resident memory over the same races | VmRSS after race {k} against after race {args.growth_races} | "
          f"{rss_early:.1f} MiB → {rss_late:.1f} MiB | no growth |")


if __name__ == "__main__":
    main()
