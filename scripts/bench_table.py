"""Prints the markdown table of the benchmark results in a folder (one JSON file per
program, from --benchmark_out with every repetition): each measurement beside its bare
baseline, the minimum and the median of the repetitions in milliseconds.

The baselines are the benchmarks named Bare..., ...Baseline, ...Sqlite... or ...Same...;
the fixed waits the program must keep (a timer's pacing) are named ...Pacing...; the
n-th measurement of a program stands beside its n-th baseline and its n-th fixed wait,
in the order the program declares them. A fixed wait gets a line of its own, and the
ratio (of the medians) is taken against the baseline plus that wait, so it says what
our own work costs beside both."""
import json
import pathlib
import re
import statistics
import sys

TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
BASELINE = re.compile(r"Bare|Baseline|Sqlite|Same")
PACING = re.compile(r"Pacing")


def measurements(path):
    """[(name, (minimum, median) or None, error or None)] in the order of the file."""
    try:
        runs = json.loads(path.read_text()).get("benchmarks", [])
    except (OSError, ValueError):
        return [], "no results"
    order = []
    values = {}
    errors = {}
    for run in runs:
        if run.get("run_type") == "aggregate":
            continue
        name = run.get("run_name", run["name"])
        if name not in values:
            order.append(name)
            values[name] = []
        if run.get("error_occurred"):
            errors[name] = run.get("error_message", "error")
        else:
            values[name].append(run["real_time"] * TO_MS[run["time_unit"]])
    found = []
    for name in order:
        if name in errors or not values[name]:
            found.append((name, None, errors.get(name, "no repetition")))
        else:
            found.append((name, (min(values[name]), statistics.median(values[name])), None))
    return found, None


def number(value):
    return "%.1f" % value if value >= 1 else "%.4f" % value


def cells(figures, error):
    if error is not None:
        return "failed: " + error, ""
    return number(figures[0]), number(figures[1])


def main(folder):
    print("| program | benchmark | ours min | ours median | baseline | baseline min | baseline median | ratio |")
    print("|---|---|---:|---:|---|---:|---:|---:|")
    programs = sorted({p.stem for p in pathlib.Path(folder).iterdir() if p.suffix in (".json", ".stopped")})
    for program in programs:
        runs, problem = measurements(pathlib.Path(folder, program + ".json"))
        stopped = pathlib.Path(folder, program + ".stopped")
        if stopped.exists():
            problem = "stopped (" + stopped.read_text().strip() + ")"
        if not runs:
            print(f"| {program} | | {problem or 'no results'} | | | | | |")
            continue
        pacings = [r for r in runs if PACING.search(r[0])]
        bases = [r for r in runs if BASELINE.search(r[0]) and not PACING.search(r[0])]
        ours = [r for r in runs if r not in pacings and r not in bases]
        if problem:
            print(f"| {program} | | {problem} | | | | | |")
        for n, (name, figures, error) in enumerate(ours):
            base = bases[n] if n < len(bases) else None
            pacing = pacings[n] if n < len(pacings) else None
            floor = None
            if base and base[2] is None:
                floor = base[1][1]
                if pacing:
                    floor = floor + pacing[1][1] if pacing[2] is None else None
            ratio = "%.2f" % (figures[1] / floor) if error is None and floor else ""
            base_cells = cells(base[1], base[2]) if base else ("", "")
            print(f"| {program} | {name} | {' | '.join(cells(figures, error))} | {base[0] if base else '—'} | "
                  f"{' | '.join(base_cells)} | {ratio} |")
            if pacing:
                print(f"| {program} | | | | + {pacing[0]} | {' | '.join(cells(pacing[1], pacing[2]))} | |")
        for name, figures, error in bases[len(ours):] + pacings[len(ours):]:
            print(f"| {program} | — | | | {name} | {' | '.join(cells(figures, error))} | |")


if __name__ == "__main__":
    main(sys.argv[1])
