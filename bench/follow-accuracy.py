#!/usr/bin/env python3
"""Runs bench-FollowAccuracyBench one reading per process, a few at a time, and prints each half's
readings and each model's figures over the half.

  bench/follow-accuracy.py [--build build] [--jobs 4] [--half tuning|heldout|both]
                           [--readings 0,3,5] [--models 0,1,2,3] [--adapt 0,1,2]
                           [--out results.json] [--from results.json]

adapt: 0 without adapting to the reader, 1 adapting within the reading, 2 a second reading adapted
from the first (the true words, model 3, only without).
"""

import argparse
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import tempfile

MODELS = ["lowLatency", "balanced", "accurate", "true words"]
HALVES = {"tuning": "BM_FollowTuning", "heldout": "BM_FollowHeldOut"}
READINGS = 18
ADAPTING = ["none", "within", "second"]


def run_reading(program, bench, reading, models, adapting):
    pattern = "^%s/reading:%d/model:(%s)/adapt:(%s)/" % (
        bench, reading, "|".join(str(m) for m in models), "|".join(str(a) for a in adapting))
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run([program, "--benchmark_filter=" + pattern, "--benchmark_out=" + out.name,
                        "--benchmark_out_format=json"], check=True, stdout=subprocess.DEVNULL)
        return json.load(open(out.name))["benchmarks"]


def parse(entry):
    m = re.match(r"(\w+)/reading:(\d+)/model:(\d+)/adapt:(\d+)", entry["name"])
    return m.group(1), int(m.group(2)), int(m.group(3)), int(m.group(4))


def summarise(rows):
    ticks = sum(r["ticks"] for r in rows)
    p95 = [r["lag_p95_s"] for r in rows]
    return {
        "within_3": sum(r["within_3"] * r["ticks"] for r in rows) / ticks if ticks else 0,
        "lag_p95_mean": sum(p95) / len(p95),
        "lag_p95_worst": max(p95),
        "back_jumps": int(sum(r["back_jumps"] for r in rows)),
        "ends_last": "%d/%d" % (sum(int(r["ends_last"]) for r in rows), len(rows)),
        "wer": sum(r["wer"] for r in rows) / len(rows),
        "rtf": sum(r["rtf"] for r in rows) / len(rows),
        "rtf_worst": max(r["rtf"] for r in rows),
    }


def report(results):
    for half, bench in HALVES.items():
        rows = [r for r in results if parse(r)[0] == bench]
        if not rows:
            continue
        print("\n== %s half: per reading" % half)
        print("%-3s %-11s %-6s %-56s %6s %6s %6s %4s %6s %4s %5s %5s" % (
            "#", "model", "adapt", "reading", "w3", "lag50", "lag95", "back", "relock", "end", "wer", "rtf"))
        for r in sorted(rows, key=lambda r: parse(r)[1:]):
            _, reading, model, adapting = parse(r)
            print("%-3d %-11s %-6s %-56s %6.3f %6.2f %6.2f %4d %6.1f %4d %5.2f %5.3f" % (
                reading, MODELS[model], ADAPTING[adapting], r.get("label", ""), r["within_3"], r["lag_median_s"],
                r["lag_p95_s"], r["back_jumps"], r["relock_words"], r["ends_last"], r["wer"], r["rtf"]))
        print("\n== %s half: per model (within_3 over all ticks; lag p95 mean and worst reading)" % half)
        print("%-11s %-6s %8s %10s %11s %5s %9s %6s %6s %9s" % (
            "model", "adapt", "within_3", "lag95 mean", "lag95 worst", "back", "ends_last", "wer", "rtf",
            "rtf worst"))
        for model in range(len(MODELS)):
            for adapting in range(len(ADAPTING)):
                mine = [r for r in rows if parse(r)[2:] == (model, adapting)]
                if not mine:
                    continue
                s = summarise(mine)
                print("%-11s %-6s %8.3f %10.2f %11.2f %5d %9s %6.3f %6.3f %9.3f" % (
                    MODELS[model], ADAPTING[adapting], s["within_3"], s["lag_p95_mean"], s["lag_p95_worst"],
                    s["back_jumps"], s["ends_last"], s["wer"], s["rtf"], s["rtf_worst"]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--half", choices=["tuning", "heldout", "both"], default="both")
    parser.add_argument("--readings", default=",".join(str(i) for i in range(READINGS)))
    parser.add_argument("--models", default="0,1,2,3")
    parser.add_argument("--adapt", default="0,1,2")
    parser.add_argument("--out")
    parser.add_argument("--from", dest="source", help="print the tables of an earlier --out file")
    args = parser.parse_args()
    if args.source:
        report(json.load(open(args.source)))
        return
    program = os.path.join(args.build, "bin", "bench-FollowAccuracyBench")
    halves = list(HALVES.values()) if args.half == "both" else [HALVES[args.half]]
    models = [int(m) for m in args.models.split(",")]
    readings = [int(r) for r in args.readings.split(",")]
    adapting = [int(a) for a in args.adapt.split(",")]
    results = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        runs = [pool.submit(run_reading, program, bench, reading, models, adapting) for bench in halves for reading in readings]
        for run in runs:
            results.extend(run.result())
    if args.out:
        json.dump(results, open(args.out, "w"), indent=1)
    report(results)


if __name__ == "__main__":
    sys.exit(main())
