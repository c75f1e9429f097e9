#!/usr/bin/env python3
"""Runs the benchmark rows against their references and prints one table.
usage: run.py BUILD_DIR [--runs N] [ROW ...]"""
import argparse
import importlib
import sys
import tempfile
import traceback
from pathlib import Path

import benchlib

# Each module measures its rows and their references in one go.
MODULES = ["startup", "idle", "playback", "grid", "search", "history", "refresh", "discovery", "reopen"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", type=Path)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("only", nargs="*", help="modules to run (default: all)")
    args = parser.parse_intermixed_args()
    if args.runs < 5:
        parser.error("a row needs at least 5 runs a side")
    root = Path(__file__).resolve().parent.parent
    context = benchlib.Context(root=root, build=args.build.resolve(), runs=args.runs,
                               work=Path(tempfile.mkdtemp(prefix="quillo-bench-")))
    rows, failures = [], []
    for name in args.only or MODULES:
        module = importlib.import_module(f"rows.{name}")
        print(f"… {name}", file=sys.stderr, flush=True)
        try:
            rows += module.measure(context)
        except Exception:
            failures.append(name)
            traceback.print_exc()
    table = render(rows, failures, context)
    print(table)
    results = root / "bench" / "results"
    results.mkdir(exist_ok=True)
    (results / "latest.md").write_text(table + "\n")
    for row in rows:
        figure = f"{row.figure():.3g} {row.unit}" if row.absolute else f"{row.figure():.2f}×"
        print(f"{row.name}: {figure} (≤ {row.target:g}{' ' + row.unit if row.absolute else '×'})"
              f"{'' if row.met() else '  MISSED'}")
    return 0 if rows and not failures and all(row.met() for row in rows) else 1


def render(rows, failures, context):
    lines = [f"Median [min–max] of {context.runs} runs a side, both sides in the same run.", "",
             "| Row | Measured | Quillo | Reference | Figure | Target | |",
             "|---|---|---|---|---|---|---|"]
    for row in rows:
        reference = "—" if row.absolute else benchlib.spread(row.reference)
        figure = f"{row.figure():.3g} {row.unit}" if row.absolute else f"{row.figure():.2f}×"
        target = f"≤ {row.target:g} {row.unit}" if row.absolute else f"≤ {row.target:g}×"
        lines.append(f"| {row.name} | {row.what} ({row.unit}) | {benchlib.spread(row.ours)} | {reference} | "
                     f"{figure} | {target} | {'met' if row.met() else 'missed'} |")
    for name in failures:
        lines.append(f"| {name} | failed to run | | | | | missed |")
    notes = [f"- {row.name}: {row.note}" for row in rows if row.note]
    return "\n".join(lines + ([""] + notes if notes else []))


if __name__ == "__main__":
    sys.exit(main())
