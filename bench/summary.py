#!/usr/bin/env python3
"""Turns a benchmark run's JSON output into a table: time, floor and ratio per benchmark."""
import json
import sys


def main(path):
    with open(path, encoding="utf-8") as f:
        run = json.load(f)
    rows = []
    for b in run["benchmarks"]:
        if b.get("run_type") == "aggregate":
            continue
        unit = b.get("time_unit", "ns")
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[unit]
        time_ms = b["real_time"] * scale
        floor = b.get("floor_ms")
        ratio = b.get("ratio")
        trips = b.get("round_trips")
        rows.append((b["name"], time_ms, floor, ratio, trips))
    print("| Benchmark | Time (ms) | Floor (ms) | Ratio | Round trips |")
    print("|---|---:|---:|---:|---:|")
    for name, t, floor, ratio, trips in rows:
        f = "" if floor is None else f"{floor:.2f}"
        r = "" if ratio is None else f"{ratio:.2f}"
        n = "" if trips is None else f"{trips:g}"
        print(f"| {name} | {t:.2f} | {f} | {r} | {n} |")
    slowest = max(rows, key=lambda r: r[3] or 0, default=None)
    if slowest and slowest[3]:
        print(f"\nHighest ratio to its floor: {slowest[0]} ({slowest[3]:.2f})")


if __name__ == "__main__":
    main(sys.argv[1])
