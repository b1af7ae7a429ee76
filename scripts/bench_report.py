#!/usr/bin/env python3
"""Turns the raw outputs of bench.sh into bench/results.tsv and
bench/results.md: one row per figure with our value, the anchor it is held
against (another program's time, or the goal where there is no program to
compare with), their ratio, its spread and the unit. Where the two sides
were taken in pairs, ours and anchor are the medians of each side, the
ratio the median of the paired ratios and the spread their min-max.
    bench_report.py RAW_DIR RESULT_DIR [SECONDS of the CPU figure]
"""
import json
import os
import sys

raw, result = sys.argv[1], sys.argv[2]
seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 60.0
rows = []  # (figure, ours, anchor, ratio, spread, unit, goal, note)


def median(values):
    ordered = sorted(values)
    n = len(ordered)
    return ordered[n // 2] if n % 2 else (ordered[n // 2 - 1] + ordered[n // 2]) / 2


def add(figure, ours, anchor, unit, goal, note, ratio=None, spread=""):
    if ratio is None:
        ratio = ours / anchor if anchor else float("nan")
    rows.append((figure, ours, anchor, ratio, spread, unit, goal, note))


def add_pairs(figure, pairs, unit, goal, note):
    """A figure from (ours, anchor) pairs taken side by side: the medians of
    each side, the median of the paired ratios and their spread (min-max)."""
    ratios = [a / b for a, b in pairs if b]
    add(figure, median([a for a, _ in pairs]), median([b for _, b in pairs]), unit, goal,
        note + "; %d pairs" % len(ratios), ratio=median(ratios),
        spread="%.2f-%.2f" % (min(ratios), max(ratios)))


def repetitions(name):
    """Every repetition of every benchmark of a Google Benchmark output, by
    name and repetition index (the round of the interleaved run)."""
    with open(os.path.join(raw, name + ".json")) as f:
        data = json.load(f)
    found = {}
    for b in data["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b["time_unit"]]
        found.setdefault(b["run_name"], {})[b.get("repetition_index", 0)] = b["real_time"] * scale
    return found


def benchmark_pairs(found, ours, anchor, scale):
    """The repetitions of two benchmarks paired by their round, in `scale`
    (microseconds times scale)."""
    a, b = found[ours], found[anchor]
    return [(a[i] * scale, b[i] * scale) for i in sorted(a) if i in b]


def lines_of(name):
    with open(os.path.join(raw, name)) as f:
        return [line.split() for line in f if line.strip()]


def keyed(name):
    return {words[0]: words[1:] for words in lines_of(name)}


# 1. The parser against libinih: on the same bytes and on an INI file of the
# same size, from the file as the import reads it; from memory; many fonts.
p = repetitions("parse_bench")
for figure, ours, anchor, goal, note in [
    ("parse_vs_inih_same_bytes", "BM_ParseSettingsFile", "BM_InihSameBytesFile", "<= 0.7",
     "10,000 rows from the file; libinih reads the same file"),
    ("parse_vs_inih", "BM_ParseSettingsFile", "BM_InihFile", "<= 1.0",
     "10,000 rows from the file; libinih an INI file of the same size"),
    ("parse_vs_inih_memory", "BM_ParseSettingsMemory", "BM_InihMemory", "report", "the same from memory"),
    ("parse_vs_inih_fonts", "BM_ParseDistinctFontsFile", "BM_InihFontsSizeFile", "report", "10,000 distinct fonts"),
]:
    add_pairs(figure, benchmark_pairs(p, ours, anchor, 1e-3), "ms", goal, note)

# 2. The formatter against wcsftime.
f = repetitions("format_bench")
for figure, ours, anchor, note in [
    ("format_vs_wcsftime_long_runtime", "BM_FormatLongRuntime", "BM_WcsftimeLong", "dddd d MMMM yyyy HH:mm:ss, the runtime's names"),
    ("format_vs_wcsftime_long_english", "BM_FormatLongEnglish", "BM_WcsftimeLong", "ddde d MMME yyyy HH:mm:ss, the English tables"),
    ("format_vs_wcsftime_hhmm", "BM_FormatShort", "BM_WcsftimeShort", "HH:mm"),
]:
    add_pairs(figure, benchmark_pairs(f, ours, anchor, 1e3), "ns", "<= 1.0", note)

# 3. The import per row: the slopes between 10, 100 and 1,000 rows, the
# largest over the smallest, in each round; natively without the registry,
# under Wine into its registry.
i = repetitions("import_bench")
native_rounds = {}
for name, by_round in i.items():
    if name.startswith("BM_ImportRows/"):
        for r, us in by_round.items():
            native_rounds.setdefault(r, {})[int(name.split("/")[1])] = us
wine_rounds = {}
for w in lines_of("import_rows_wine.txt"):
    if w[0] == "import_rows":
        wine_rounds.setdefault(int(w[1]), {})[int(w[2])] = float(w[3])


def slopes(times):
    sizes = sorted(times)
    return [(times[b] - times[a]) / (b - a) for a, b in zip(sizes, sizes[1:])]


for figure, rounds, note in [
    ("import_per_row_native", native_rounds, "no registry"),
    ("import_per_row_wine", wine_rounds, "Wine's registry"),
]:
    pairs = [(max(slopes(t)), min(slopes(t))) for t in rounds.values() if len(t) == 3]
    add_pairs(figure, pairs, "us/row", "spread <= 1.2",
              note + "; ours: the larger slope (100 to 1,000 rows or 10 to 100), anchor: the smaller")

# Our import against Wine's `reg import` of the same values, per row: in each
# run the slope from 10 to 1,000 rows of each (a process's start drops out).
reg_rounds = {}
for w in lines_of("import_rows_wine.txt"):
    if w[0] == "reg_import":
        reg_rounds.setdefault(int(w[1]), {})[int(w[2])] = float(w[3])


def per_row(times):
    return (times[1000] - times[10]) / 990


def rounds_of(kind):
    found = {}
    for w in lines_of("import_rows_wine.txt"):
        if w[0] == kind:
            found.setdefault(int(w[1]), {})[int(w[2])] = float(w[3])
    return found


def import_pairs(ours, anchor):
    return [(per_row(ours[r]), per_row(anchor[r])) for r in sorted(ours)
            if r in anchor and len(ours[r]) == 3 and len(anchor[r]) == 3]


add_pairs("import_vs_reg_import", import_pairs(wine_rounds, reg_rounds), "us/row", "<= 2.5",
          "10 to 1,000 rows into an emptied key of Wine's registry; anchor: reg import of the same values into "
          "an emptied key")
add_pairs("reimport_vs_reg_import", import_pairs(rounds_of("reimport_rows"), rounds_of("reg_reimport")),
          "us/row", "<= 1.1", "the same file again, into the key as it left it; anchor: reg import of the same "
          "values again")

# 4. A 3-row paint and the size query against the stand-in's own paint, batch
# by batch.
batches = [w for w in lines_of("clock_paint.txt") if w[0] == "paint_batch"]
add_pairs("paint_vs_standin", [(float(w[2]), float(w[4])) for w in batches], "us", "<= 1.0",
          "3 rows; anchor: the stand-in's one-line paint")
add_pairs("size_query_vs_paint", [(float(w[3]), float(w[4])) for w in batches], "us", "<= 0.5",
          "3 rows; anchor: the stand-in's one-line paint")

# The checker against a libinih program, whole processes, round by round.
add_pairs("checker_vs_inih", [(float(w[1]), float(w[2])) for w in lines_of("checker_vs_inih.txt")], "ms",
          "<= 1.5", "the Release checker on a clean file of 1,000 rows (4,103 lines); libinih reads the same file")

# 5. Repaints and the lag of the shown second.
t = keyed("clock_tick.txt")
add("repaints_per_second", float(t["repaints_per_second"][0]), 1.0, "1/s", "exactly 1.00", "HH:mm:ss shown")
median_lag, worst_lag = (float(x) for x in t["display_lag_ms"])
add("display_lag_ms_median", median_lag, 10.0, "ms", "<= 10", "from the true second to the screen")
add("display_lag_ms_worst", worst_lag, 20.0, "ms", "<= 20", "over the run")

# The CPU time of a minute with seconds shown: the taskbar, its wineserver
# and its X server with our clock against a stand-in with its own, side by
# side, window by window.
for figure, name, note in [
    ("taskbar_cpu_vs_standin", "taskbar_cpu.txt", "refresh off on both sides"),
    ("taskbar_cpu_vs_standin_refreshing", "taskbar_cpu_refreshing.txt", "the stand-in's refresh on, both sides"),
]:
    c = lines_of(name)
    window = float([w for w in c if w[0] == "cpu_window_seconds"][0][1])
    to_ms_per_minute = 60.0 / window / 1e6
    add_pairs(figure, [(float(w[3]) * to_ms_per_minute, float(w[2]) * to_ms_per_minute) for w in c
                       if w[0] == "cpu_window"], "ms/min", "<= 1.0",
              "HH:mm:ss taken over against the stand-in's own clock, each second; %s; taskbar process + "
              "wineserver + Xvfb in scheduler ns, two stand-ins side by side on two cores, %g s windows"
              % (note, window))

# The same for a clock window of our own over Windows 11's taskbar, which
# has no classic clock: Kvarnel's process counted on its side as well.
c = lines_of("overlay_cpu.txt")
window = float([w for w in c if w[0] == "cpu_window_seconds"][0][1])
to_ms_per_minute = 60.0 / window / 1e6
add_pairs("overlay_cpu_vs_standin", [(float(w[3]) * to_ms_per_minute, float(w[2]) * to_ms_per_minute) for w in c
                                     if w[0] == "cpu_window"], "ms/min", "<= 1.0",
          "HH:mm:ss in Kvarnel's own window over the stand-in's Windows 11 taskbar against the stand-in's own "
          "clock, each second; taskbar process + wineserver + Xvfb, and Kvarnel's process on its side, in "
          "scheduler ns, two stand-ins side by side on two cores, %g s windows" % window)

# A message sent to the taskbar while Kvarnel holds the clock, against the
# same before Kvarnel started, round by round.
add_pairs("message_cost_vs_no_hook", [(float(w[3]), float(w[2])) for w in lines_of("message_cost.txt")
                                      if w[0] == "message_round"], "us", "<= 1.05",
          "WM_NULL sent to the stand-in's Shell_TrayWnd, median of 2,000 round trips a round; anchor: "
          "the same with Kvarnel stopped")

# 6. Sizes and the memory the takeover adds.
# What a user downloads: the shipped binaries (built stripped, -Os, into
# build/<tree>/bin) against their budgets.
budgets = {}
with open(os.path.join("tests", "binaries", "size_budgets.txt")) as f:
    for line in f:
        words = line.split("#")[0].split()
        if len(words) == 3:
            budgets[(words[0], words[1])] = int(words[2])
for tree, name in [("win64", "Kvarnel.exe"), ("win64", "Kvarnel7.dll"), ("win32", "Kvarnel.exe"),
                   ("win32", "KvarnelXP.dll")]:
    shipped = os.path.join("build", tree, "bin", name)
    add("size_%s_%s" % (tree, name.replace(".", "_")), os.path.getsize(shipped) / 1024,
        budgets[(tree, name)] / 1024, "KB", "<= budget", "the shipped binary; anchor: its budget "
        "(tests/binaries/size_budgets.txt)")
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

# 8. From a saved settings file to the changed clock on the screen.
r = keyed("reload_latency.txt")
median_reload, worst_reload = (float(x) for x in r["reload_latency_ms"])
add("reload_latency_ms_median", median_reload, 300.0, "ms", "<= 300",
    "from the file's write to the screen, 20 saves, the 250 ms quiet time included")
add("reload_latency_ms_worst", worst_reload, 600.0, "ms", "<= 600", "over the 20 saves")


def number(x):
    return "%.3g" % x if abs(x) < 100 else "%.0f" % x


os.makedirs(result, exist_ok=True)
with open(os.path.join(result, "results.tsv"), "w") as out:
    out.write("figure\tours\tanchor\tratio\tspread\tunit\n")
    for figure, ours, anchor, ratio, spread, unit, _, _ in rows:
        out.write("%s\t%s\t%s\t%.3f\t%s\t%s\n" % (figure, number(ours), number(anchor), ratio, spread or "-", unit))
with open(os.path.join(result, "results.md"), "w") as out:
    out.write("| figure | ours | anchor | ratio | spread | unit | goal | measured |\n"
              "|---|---:|---:|---:|---:|---|---|---|\n")
    for figure, ours, anchor, ratio, spread, unit, goal, note in rows:
        out.write("| `%s` | %s | %s | %.2f | %s | %s | %s | %s |\n" % (
            figure, number(ours), number(anchor), ratio, spread or "-", unit, goal, note))
