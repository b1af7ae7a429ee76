#!/usr/bin/env python3
"""Turns the raw outputs of bench.sh into bench/results.tsv and
bench/results.md: one row per figure with our value, the anchor it is held
against (another program's time, or the goal where there is no program to
compare with), their ratio and the unit.
    bench_report.py RAW_DIR RESULT_DIR
"""
import json
import os
import subprocess
import sys

raw, result = sys.argv[1], sys.argv[2]
rows = []  # (figure, ours, anchor, ratio, unit, goal, note)


def add(figure, ours, anchor, unit, goal, note, ratio=None):
    if ratio is None:
        ratio = ours / anchor if anchor else float("nan")
    rows.append((figure, ours, anchor, ratio, unit, goal, note))


def medians(name):
    with open(os.path.join(raw, name + ".json")) as f:
        data = json.load(f)
    found = {}
    for b in data["benchmarks"]:
        if b.get("aggregate_name") == "median":
            found[b["run_name"]] = b["real_time"], b["time_unit"]
    return found


def in_us(value_unit):
    value, unit = value_unit
    return value * {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[unit]


def lines_of(name):
    with open(os.path.join(raw, name)) as f:
        return [line.split() for line in f if line.strip()]


def keyed(name):
    return {words[0]: words[1:] for words in lines_of(name)}


def spread(times):
    """Slopes between successive sizes and their spread (largest over smallest)."""
    sizes = sorted(times)
    slopes = [(times[b] - times[a]) / (b - a) for a, b in zip(sizes, sizes[1:])]
    return slopes, max(slopes) / min(slopes)


# 1. The parser against libinih.
p = medians("parse_bench")
for figure, ours, anchor, note in [
    ("parse_vs_inih", "BM_ParseSettingsFile", "BM_InihFile", "10,000 rows read from the file as the import reads it"),
    ("parse_vs_inih_memory", "BM_ParseSettingsMemory", "BM_InihMemory", "the same from memory"),
    ("parse_vs_inih_fonts", "BM_ParseDistinctFontsFile", "BM_InihFontsSizeFile", "10,000 distinct fonts"),
]:
    add(figure, in_us(p[ours]) / 1e3, in_us(p[anchor]) / 1e3, "ms", "<= 1.0", note)

# 2. The formatter against wcsftime.
f = medians("format_bench")
for figure, ours, anchor, note in [
    ("format_vs_wcsftime_long_runtime", "BM_FormatLongRuntime", "BM_WcsftimeLong", "dddd d MMMM yyyy HH:mm:ss, the runtime's names"),
    ("format_vs_wcsftime_long_english", "BM_FormatLongEnglish", "BM_WcsftimeLong", "ddde d MMME yyyy HH:mm:ss, the English tables"),
    ("format_vs_wcsftime_hhmm", "BM_FormatShort", "BM_WcsftimeShort", "HH:mm"),
]:
    add(figure, in_us(f[ours]) * 1e3, in_us(f[anchor]) * 1e3, "ns", "<= 1.0", note)

# 3. The import per row: the slopes between 10, 100 and 1,000 rows.
i = medians("import_bench")
native = {int(name.split("/")[1]): in_us(v) for name, v in i.items() if name.startswith("BM_ImportRows/")}
wine = {int(w[1]): float(w[2]) for w in lines_of("import_rows_wine.txt") if w[0] == "import_rows"}
for figure, times, note in [
    ("import_per_row_native", native, "no registry"),
    ("import_per_row_wine", wine, "Wine's registry"),
]:
    slopes, s = spread(times)
    add(figure, max(slopes), min(slopes), "us/row", "spread <= 1.2",
        note + "; slopes " + ", ".join("%.2f" % x for x in slopes), ratio=s)

# 4. A 3-row paint and the size query against the stand-in's own paint.
c = keyed("clock_paint.txt")
for figure in ("paint_vs_standin", "size_query"):
    ours, anchor = (float(x) for x in c[figure])
    add(figure, ours, anchor, "us", "<= 1.0", "3 rows; anchor: the stand-in's one-line paint")

# 5. Repaints and the lag of the shown second.
t = keyed("clock_tick.txt")
add("repaints_per_second", float(t["repaints_per_second"][0]), 1.0, "1/s", "exactly 1.00", "HH:mm:ss shown")
median_lag, worst_lag = (float(x) for x in t["display_lag_ms"])
add("display_lag_ms_median", median_lag, 20.0, "ms", "<= 20", "from the true second to the screen")
add("display_lag_ms_worst", worst_lag, 50.0, "ms", "<= 50", "over the run")

# 6. Sizes and the memory the takeover adds.
for tree, name, strip in [
    ("win64", "Kvarnel.exe", "x86_64-w64-mingw32-strip"),
    ("win64", "Kvarnel7.dll", "x86_64-w64-mingw32-strip"),
    ("win32", "Kvarnel.exe", "i686-w64-mingw32-strip"),
    ("win32", "KvarnelXP.dll", "i686-w64-mingw32-strip"),
]:
    built = os.path.join("build", tree, "bin", name)
    copy = os.path.join(raw, tree + "-" + name + ".stripped")
    subprocess.run([strip, "--strip-all", "-o", copy, built], check=True)
    add("size_%s_%s" % (tree, name.replace(".", "_")), os.path.getsize(copy) / 1024,
        os.path.getsize(built) / 1024, "KB", "report", "stripped; anchor: as built (with debug information)")
before, after = (float(x) for x in t["takeover_memory_kb"])
add("takeover_memory_kb", after - before, 512.0, "KB", "<= 512",
    "stand-in's resident memory %d -> %d KB, stripped binaries" % (before, after))

# 7. A hostile but accepted settings file inside the taskbar.
h = keyed("hostile_clock.txt")
before, after = (float(x) for x in h["hostile_memory_kb"])
add("hostile_memory_growth_kb", after - before, 16384.0, "KB", "< 16384",
    "1000 rows of 10,239-byte texts, 200-letter names; stand-in %d -> %d KB" % (before, after))
median_query, worst_query = (float(x) for x in h["hostile_size_query_ms"])
add("hostile_size_query_ms", median_query, 5.0, "ms", "<= 5 (median)",
    "the same file, 200 size queries; worst %.1f ms" % worst_query)


def number(x):
    return "%.3g" % x if abs(x) < 100 else "%.0f" % x


os.makedirs(result, exist_ok=True)
with open(os.path.join(result, "results.tsv"), "w") as out:
    out.write("figure\tours\tanchor\tratio\tunit\n")
    for figure, ours, anchor, ratio, unit, _, _ in rows:
        out.write("%s\t%s\t%s\t%.3f\t%s\n" % (figure, number(ours), number(anchor), ratio, unit))
with open(os.path.join(result, "results.md"), "w") as out:
    out.write("| figure | ours | anchor | ratio | unit | goal | measured |\n|---|---:|---:|---:|---|---|---|\n")
    for figure, ours, anchor, ratio, unit, goal, note in rows:
        out.write("| `%s` | %s | %s | %.2f | %s | %s | %s |\n" % (figure, number(ours), number(anchor), ratio, unit, goal, note))
