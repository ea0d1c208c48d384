#!/usr/bin/env python3
"""Turns the JSON output of korvaline_bench into a table for gnuplot: one row per generated document
(its size in MB), the parse speed in MB/s of each library, steady and cold, from the medians."""

import json
import re
import sys

LIBRARIES = ["JsonDoc", "RapidJSONDefault", "simdjson"]
GROUPS = ["Parse", "Cold"]


def main(path):
    with open(path, encoding="utf-8") as file:
        report = json.load(file)
    runs = report["benchmarks"]
    # With repetitions the medians stand for the benchmarks; without, their one run does.
    if any(run.get("run_type") == "aggregate" for run in runs):
        runs = [run for run in runs if run.get("aggregate_name") == "median"]
    speeds = {}  # size in MB -> (group, library) -> MB/s
    for run in runs:
        match = re.match(r"^(Parse|Cold)/(\d+)(KB|MB)/([A-Za-z]+)", run["run_name"])
        if not match or match.group(4) not in LIBRARIES or "MB" not in run:
            continue
        group, library = match.group(1), match.group(4)
        # Steady parses count this process's CPU time, cold ones the time they report themselves.
        time_ms = run["real_time"] if group == "Cold" else run["cpu_time"]
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[run["time_unit"]]
        size = run["MB"]
        speeds.setdefault(size, {})[(group, library)] = size / (time_ms * scale / 1000.0)
    print("# MB " + " ".join(f"{g}/{l}" for g in GROUPS for l in LIBRARIES) + "   (MB/s)")
    for size in sorted(speeds):
        row = speeds[size]
        print(f"{size:.6f} " + " ".join(f"{row[(g, l)]:.2f}" if (g, l) in row else "NaN" for g in GROUPS for l in LIBRARIES))


if __name__ == "__main__":
    main(sys.argv[1])
