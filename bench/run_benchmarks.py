#!/usr/bin/env python3
"""Runs every benchmark of zvit_bench in a process of its own, repeated, and prints one
table of the median wall and CPU times with each measured benchmark's ratio to its
baseline.

One process per benchmark: in a shared process the heap that earlier benchmarks left
behind changes the figures of later ones. The medians of several repetitions leave out
the odd slow run of a shared machine.

usage: run_benchmarks.py BENCH_PROGRAM [--repetitions N] [--filter REGEX] [--json FILE]
"""

import argparse
import json
import os
import re
import subprocess
import sys
import time

# Each measured benchmark and the benchmarks whose sum is its baseline: the same bytes
# moved, or the same rows handled, by the simplest code that does that work.
BASELINES = {
    "BM_AppendRows": ["BM_PlainWrite"],
    "BM_ScanRows": ["BM_PlainRead"],
    "BM_SortRows": ["BM_PlainRead", "BM_PlainWriteSynced"],
    "BM_ArchiveStore": ["BM_ZlibDeflate"],
    "BM_ArchiveExtract": ["BM_ZlibInflate"],
    "BM_DocRows": ["BM_InflateRowsEntry", "BM_PlainRowsCsv"],
    "BM_CheckDocument/24997": ["BM_ScanSameFields/24997"],
    "BM_CheckDocument/49995": ["BM_ScanSameFields/49995"],
    "BM_CheckDocument/99990": ["BM_ScanSameFields/99990"],
    "BM_PackageOfLargeDocument": ["BM_ZlibChunksOfTheRowsFile"],
    "BM_ExportTaxFile": ["BM_AppendTaxRows"],
    "BM_ImportTaxFile": ["BM_ScanTaxRows", "BM_AppendTaxRows"],
    "BM_VersionOneImport": ["BM_ReadAndWriteRowsOnce"],
}

# A second baseline, shown on a row of its own: appending formats every value as text,
# which one fwrite of bytes made beforehand does not.
ALSO_AGAINST = {
    "BM_AppendRows": ["BM_PlainFormatRows"],
}

# Benchmarks that take seconds per iteration: fewer repetitions keep the run short.
SLOW = {"BM_PreparePages": 2, "BM_WriteRtf": 2}


def list_benchmarks(program, pattern):
    out = subprocess.run([program, "--benchmark_list_tests=true"], check=True, capture_output=True, text=True)
    names = [line.strip() for line in out.stdout.splitlines() if line.strip()]
    return [n for n in names if not pattern or re.search(pattern, n)]


def run_one(program, name, repetitions):
    """The median real and CPU times of one benchmark in milliseconds, and the spread of
    its real times (largest less smallest over the median)."""
    command = [
        program,
        "--benchmark_filter=^" + re.escape(name) + "$",
        "--benchmark_repetitions=%d" % repetitions,
        "--benchmark_format=json",
    ]
    out = subprocess.run(command, capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError("%s failed:\n%s" % (name, out.stderr))
    report = json.loads(out.stdout)
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    runs = []
    for b in report["benchmarks"]:
        if b.get("run_type") == "iteration":
            if b.get("error_occurred"):
                raise RuntimeError("%s: %s" % (name, b.get("error_message")))
            f = scale[b["time_unit"]]
            runs.append((b["real_time"] * f, b["cpu_time"] * f))
    if not runs:
        raise RuntimeError("%s gave no runs" % name)

    def median(values):
        values = sorted(values)
        mid = len(values) // 2
        return values[mid] if len(values) % 2 else (values[mid - 1] + values[mid]) / 2

    wall = median([r[0] for r in runs])
    cpu = median([r[1] for r in runs])
    walls = [r[0] for r in runs]
    spread = (max(walls) - min(walls)) / wall if wall > 0 else 0.0
    return {"wall": wall, "cpu": cpu, "spread": spread, "runs": len(runs)}


def fmt(ms):
    if ms >= 100:
        return "%.0f" % ms
    if ms >= 1:
        return "%.1f" % ms
    return "%.3f" % ms


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--filter", default="")
    parser.add_argument("--json", help="also write the figures to this file")
    args = parser.parse_args()

    names = list_benchmarks(args.program, args.filter)
    # A filtered run still measures the baselines its benchmarks are compared with.
    for name in list(names):
        for base in BASELINES.get(name, []) + ALSO_AGAINST.get(name, []):
            if base not in names:
                names.append(base)
    try:
        load = os.getloadavg()
    except OSError:
        load = None
    started = time.time()
    results = {}
    for name in names:
        repetitions = min(args.repetitions, SLOW.get(name.split("/")[0], args.repetitions))
        print("running %s (%d repetitions)" % (name, repetitions), file=sys.stderr, flush=True)
        results[name] = run_one(args.program, name, repetitions)
    elapsed = time.time() - started

    header = ("Benchmark", "Wall ms", "CPU ms", "Spread", "Baseline", "Wall ratio", "CPU ratio")
    rows = []

    def row(name, bases):
        r = results[name]
        base_text, wall_ratio, cpu_ratio = "", "", ""
        if bases and all(b in results for b in bases):
            base_wall = sum(results[b]["wall"] for b in bases)
            base_cpu = sum(results[b]["cpu"] for b in bases)
            base_text = " + ".join(b[3:] for b in bases)
            wall_ratio = "%.2f" % (r["wall"] / base_wall) if base_wall > 0 else "-"
            cpu_ratio = "%.2f" % (r["cpu"] / base_cpu) if base_cpu > 0 else "-"
        return (name[3:], fmt(r["wall"]), fmt(r["cpu"]), "%.0f%%" % (100 * r["spread"]), base_text, wall_ratio,
                cpu_ratio)

    for name in names:
        rows.append(row(name, BASELINES.get(name, [])))
        if name in ALSO_AGAINST:
            rows.append(row(name, ALSO_AGAINST[name]))
    widths = [max(len(str(row[i])) for row in rows + [header]) for i in range(len(header))]
    line = "  ".join("%-*s" % (widths[i], header[i]) for i in range(len(header)))
    print(line)
    print("-" * len(line))
    for row in rows:
        print("  ".join(("%-*s" if i in (0, 4) else "%*s") % (widths[i], row[i]) for i in range(len(row))))
    load_text = "load average at the start %.2f %.2f %.2f" % load if load else "load average unknown"
    print("\nMedians of up to %d repetitions, each benchmark in its own process; %s; %d s in all." %
          (args.repetitions, load_text, elapsed))
    print("Spread: the slowest less the fastest repetition's wall time, over the median.")
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"load": load, "results": results}, f, indent=1)


if __name__ == "__main__":
    main()
