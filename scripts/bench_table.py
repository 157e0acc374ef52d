"""Prints the markdown table of the benchmark results in a folder (one JSON file per
program, from --benchmark_out): each measurement beside its bare baseline, the
medians of the repetitions in milliseconds. The baselines are the benchmarks named
Bare..., ...Baseline, ...Sqlite... or ...Same...; the n-th measurement of a program stands beside
its n-th baseline, in the order the program declares them."""
import json
import pathlib
import re
import sys

TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
BASELINE = re.compile(r"Bare|Baseline|Sqlite|Same")


def medians(path):
    try:
        runs = json.loads(path.read_text()).get("benchmarks", [])
    except (OSError, ValueError):
        return [], "no results"
    found = []
    named = set()
    for run in runs:
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
            continue
        name = run.get("run_name", run["name"])
        # A failed benchmark has no median, only its repetitions: one line says it.
        if name in named:
            continue
        named.add(name)
        if run.get("error_occurred"):
            found.append((name, None, run.get("error_message", "error")))
        else:
            found.append((name, run["real_time"] * TO_MS[run["time_unit"]], None))
    return found, None


def cell(value, error):
    if error is not None:
        return "failed: " + error
    return "%.1f" % value if value >= 1 else "%.4f" % value


def main(folder):
    print("| program | benchmark | ours (ms) | baseline | baseline (ms) | ratio |")
    print("|---|---|---:|---|---:|---:|")
    programs = sorted({p.stem for p in pathlib.Path(folder).iterdir() if p.suffix in (".json", ".stopped")})
    for program in programs:
        runs, problem = medians(pathlib.Path(folder, program + ".json"))
        stopped = pathlib.Path(folder, program + ".stopped")
        if stopped.exists():
            problem = "stopped (" + stopped.read_text().strip() + ")"
        if not runs:
            print(f"| {program} | | {problem or 'no results'} | | | |")
            continue
        ours = [r for r in runs if not BASELINE.search(r[0])]
        bases = [r for r in runs if BASELINE.search(r[0])]
        if problem:
            print(f"| {program} | | {problem} | | | |")
        for n, (name, value, error) in enumerate(ours):
            base = bases[n] if n < len(bases) else None
            ratio = ""
            if base and error is None and base[2] is None and base[1] > 0:
                ratio = "%.2f" % (value / base[1])
            print(f"| {program} | {name} | {cell(value, error)} | {base[0] if base else '—'} | "
                  f"{cell(base[1], base[2]) if base else ''} | {ratio} |")
        for name, value, error in bases[len(ours):]:
            print(f"| {program} | — | | {name} | {cell(value, error)} | |")


if __name__ == "__main__":
    main(sys.argv[1])
