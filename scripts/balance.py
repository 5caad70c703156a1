#!/usr/bin/env python3
"""Balance table: plays N stage races of every season with each bot, in parallel, and prints
win rate, median decision time, median finish time of the player and deaths."""
import json, statistics, subprocess, sys
from concurrent.futures import ThreadPoolExecutor

binary = sys.argv[1] if len(sys.argv) > 1 else "build/dropline"
races = int(sys.argv[2]) if len(sys.argv) > 2 else 50
stage = int(sys.argv[3]) if len(sys.argv) > 3 else 1
bots = ["idle", "hold", "smart"]

def run(season, bot):
    out = subprocess.run([binary, "sim", "--races", str(races), "--season", str(season), "--stage", str(stage),
                          "--player", bot, "--seed", str(1000 + season)], capture_output=True, text=True, check=True).stdout
    return season, bot, [json.loads(l) for l in out.splitlines() if l.startswith("{")]

with ThreadPoolExecutor(max_workers=15) as ex:
    results = list(ex.map(lambda a: run(*a), [(s, b) for s in range(1, 6) for b in bots]))

print(f"stage {stage}, {races} races each")
print("season bot    wins  decided<=120s  median_time  median_player_finish  mean_deaths  max_lane  min_wall")
for season, bot, rs in results:
    wins = sum(r["outcome"] == "won" for r in rs)
    decided = sum(r["outcome"] != "undecided" and r["time"] is not None and r["time"] <= 120 for r in rs)
    times = [r["time"] for r in rs if r["time"] is not None]
    fin = [r["finish"]["player"] for r in rs if r["finish"]["player"] is not None]
    deaths = statistics.mean(r["deaths"]["player"] for r in rs)
    lane = max((r["max_lane_distance"] or 0) for r in rs)
    wall = min((r["min_wall_distance"] if r["min_wall_distance"] is not None else 99) for r in rs)
    print(f"{season:>6} {bot:<6} {100*wins/len(rs):5.0f}%  {100*decided/len(rs):12.0f}%  "
          f"{statistics.median(times) if times else float('nan'):11.1f}  "
          f"{statistics.median(fin) if fin else float('nan'):20.1f}  {deaths:11.2f}  {lane:8.2f}  {wall:8.2f}")
