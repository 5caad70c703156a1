#!/usr/bin/env python3
"""Balance table: plays N races of every season (1-5) at every stage (1-3) with each bot (idle,
hold, smart), a few simulator processes at a time, prints the whole table and checks the race's
targets. Exits 1 when a target fails.

usage: scripts/balance.py [BINARY] [RACES] [--seed-base B] [--jobs J] [--stages 1,2,3]
                          [--seasons 1,2,3,4,5]

Every cell runs `BINARY sim --races RACES --season S --stage T --player BOT --seed X` with
X = B + 100*S + 10*T + bot index, so two seed bases give two independent seed sets."""
import argparse, json, statistics, subprocess, sys
from concurrent.futures import ThreadPoolExecutor

BOTS = ["idle", "hold", "smart"]
SPREAD_RETRIES = 20  # the first rival's finish spread is taken over this many retries


def parse():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("binary", nargs="?", default="build/dropline")
    p.add_argument("races", nargs="?", type=int, default=50)
    p.add_argument("--seed-base", type=int, default=1000)
    p.add_argument("--jobs", type=int, default=4, help="simulator processes at once (the machine is shared)")
    p.add_argument("--stages", default="1,2,3")
    p.add_argument("--seasons", default="1,2,3,4,5")
    return p.parse_args()


def run(args, season, stage, bot):
    seed = args.seed_base + 100 * season + 10 * stage + BOTS.index(bot)
    cmd = [args.binary, "sim", "--races", str(args.races), "--season", str(season), "--stage", str(stage),
           "--player", bot, "--seed", str(seed)]
    out = subprocess.run(cmd, capture_output=True, text=True, check=True).stdout
    return [json.loads(line) for line in out.splitlines() if line.startswith("{")]


def median(xs):
    return statistics.median(xs) if xs else float("nan")


def summarise(rs):
    n = len(rs)
    times = [r["time"] for r in rs if r["time"] is not None]
    fin = [r["finish"]["player"] for r in rs if r["finish"].get("player") is not None]
    first = [r["finish"].get("npc1") for r in rs[:SPREAD_RETRIES]]
    first = [t for t in first if t is not None]
    rival_deaths = [sum(v for k, v in r["deaths"].items() if k != "player") for r in rs]
    return {
        "n": n,
        "win": sum(r["outcome"] == "won" for r in rs) / n,
        "decided120": sum(r["time"] is not None and r["time"] <= 120 for r in rs) / n,
        "time": median(times),
        "finish": median(fin),
        "deaths": statistics.mean(r["deaths"]["player"] for r in rs),
        "rival_deaths": statistics.mean(rival_deaths),
        "rival_died": sum(d > 0 for d in rival_deaths),
        "spread": max(first) - min(first) if len(first) >= 2 else float("nan"),
    }


def check(table, seasons, stages):
    """Returns the failed targets, one line each."""
    fails = []

    def need(ok, what):
        if not ok:
            fails.append(what)

    for s in seasons:
        if 1 in stages:
            idle, hold, smart = (table[(s, 1, b)] for b in BOTS)
            need(smart["win"] >= 0.90, f"season {s}: smart wins {smart['win']:.0%} at stage 1, wants >= 90%")
            need(hold["win"] <= 0.75, f"season {s}: hold wins {hold['win']:.0%} at stage 1, wants <= 75%")
            need(hold["win"] <= smart["win"] - 0.20, f"season {s}: hold is not 20 points below smart at stage 1")
            need(0.20 <= idle["win"] <= 0.60, f"season {s}: idle wins {idle['win']:.0%} at stage 1, wants 20-60%")
            need(hold["finish"] < idle["finish"], f"season {s}: hold's median finish is not shorter than idle's")
            need(hold["deaths"] > idle["deaths"], f"season {s}: hold does not die more than idle")
            need(30 <= idle["time"] <= 75, f"season {s}: idle's median decision {idle['time']:.1f} s, wants 30-75")
            # Only an idle player's races last until the first rival is home in nearly every retry.
            need(idle["spread"] >= 2, f"season {s}: first rival's finish spread {idle['spread']:.2f} s, wants >= 2")
        for t in stages:
            for b in BOTS:
                c = table[(s, t, b)]
                need(c["decided120"] >= 0.99, f"season {s} stage {t} {b}: {c['decided120']:.0%} decided within 120 s")
            if t > 1:
                smart = table[(s, t, "smart")]
                need(smart["win"] >= 0.80, f"season {s}: smart wins {smart['win']:.0%} at stage {t}, wants >= 80%")
        if 1 in stages and 3 in stages:
            for b in BOTS:
                need(table[(s, 3, b)]["win"] <= table[(s, 1, b)]["win"],
                     f"season {s}: {b} wins more often at stage 3 than at stage 1")
    # A rival dies in at least a quarter of the races, over all seasons and stages.
    races = sum(c["n"] for c in table.values())
    died = sum(c["rival_died"] for c in table.values())
    need(died >= 0.25 * races, f"a rival died in {died} of {races} races, wants >= 25%")
    return fails, died, races


def main():
    args = parse()
    seasons = [int(x) for x in args.seasons.split(",")]
    stages = [int(x) for x in args.stages.split(",")]
    cells = [(s, t, b) for s in seasons for t in stages for b in BOTS]
    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as ex:
        results = list(ex.map(lambda c: run(args, *c), cells))
    table = {c: summarise(rs) for c, rs in zip(cells, results)}

    print(f"{args.races} races a cell, seed base {args.seed_base}")
    print("season stage bot    wins  <=120s  median_time  median_finish  deaths  rival_deaths  "
          "rival_died  npc1_spread")
    for (s, t, b) in cells:
        c = table[(s, t, b)]
        print(f"{s:>6} {t:>5} {b:<6} {c['win']:5.0%} {c['decided120']:7.0%}  {c['time']:11.1f}  "
              f"{c['finish']:13.1f}  {c['deaths']:6.2f}  {c['rival_deaths']:12.2f}  "
              f"{c['rival_died'] / c['n']:10.0%}  {c['spread']:11.2f}")
    fails, died, races = check(table, seasons, stages)
    print(f"a rival died in {died} of {races} races ({died / races:.0%})")
    if fails:
        print("targets failed:")
        for f in fails:
            print("  " + f)
        return 1
    print("every target met")
    return 0


if __name__ == "__main__":
    sys.exit(main())
