#!/usr/bin/env python3
"""Prints the benchmark's tables from the runs of scripts/bench, and each goal with its figure.

  report.py NATIVE_JSON SCIPY_CSV I686_CSV PROCESSOR_NAME

Every figure is the median of the repetitions of one run; "±" gives half their range over the
median. Rates are input samples per second unless said otherwise; tap-outputs per second count
one multiply and one add of one output.
"""
import csv
import json
import statistics
import sys
from collections import defaultdict

MAIN_BLOCK = {2: 1024, 4: 1024, 16: 1024, 200: 1000}
TAPS = [16, 64, 256, 1024]
FACTORS = [2, 4, 16, 200]
SHORT_BLOCKS = [32, 64, 128, 256]
LONG_FILTER = 1 << 20
SAMPLE_RATE = 48000


class Measure:
    """The repetitions of one measurement."""

    def __init__(self):
        self.values = []
        self.counters = {}

    def median(self):
        return statistics.median(self.values) if self.values else None

    def spread(self):
        """Half the range of the repetitions over their median."""
        if len(self.values) < 2:
            return 0.0
        return (max(self.values) - min(self.values)) / 2 / self.median()


def native_measures(path):
    measures = defaultdict(Measure)
    with open(path) as f:
        data = json.load(f)
    for run in data["benchmarks"]:
        if run.get("run_type") != "iteration" or run.get("error_occurred"):
            continue
        measure = measures[run["run_name"]]
        measure.values.append(run["items_per_second"])
        for counter in ("bits_ok", "bytes", "start_bytes"):
            if counter in run:
                measure.counters[counter] = run[counter]
    return measures, data.get("context", {})


def csv_measures(path, measures, has_bits):
    with open(path) as f:
        for row in csv.reader(f):
            if len(row) < 5:
                continue
            runner, taps, factor, block, rate = row[:5]
            measure = measures[f"{runner}/{taps}/{factor}/{block}"]
            measure.values.append(float(rate))
            if has_bits:
                measure.counters["bits_ok"] = min(measure.counters.get("bits_ok", 1), int(row[5]))


def i686_width(path):
    with open(path) as f:
        for row in csv.reader(f):
            if row and row[0] == "width":
                return int(row[1])
    return None


WIDTH_NAMES = {2: "SSE2", 4: "AVX2", 8: "AVX-512"}


class Report:
    def __init__(self, measures):
        self.m = measures

    def get(self, runner, taps, factor, block):
        measure = self.m.get(f"{runner}/{taps}/{factor}/{block}")
        return measure if measure and measure.values else None

    def rate(self, runner, taps, factor, block):
        measure = self.get(runner, taps, factor, block)
        return measure.median() if measure else None

    def limit(self, name):
        measure = self.m.get(name)
        return measure.median() if measure and measure.values else None


def mega(value):
    return "-" if value is None else f"{value / 1e6:.1f}"


def giga(value):
    return "-" if value is None else f"{value / 1e9:.2f}"


def with_spread(measure, scale=1e6, digits=1):
    if measure is None:
        return "-"
    return f"{measure.median() / scale:.{digits}f} ±{100 * measure.spread():.0f}%"


def ratio(a, b):
    return None if a is None or b is None or b == 0 else a / b


def times(value, digits=2):
    return "-" if value is None else f"{value:.{digits}f}x"


def table(columns, rows):
    widths = [max(len(c), *(len(r[i]) for r in rows)) for i, c in enumerate(columns)]
    print("| " + " | ".join(c.rjust(w) for c, w in zip(columns, widths)) + " |")
    print("|" + "|".join("-" * (w + 1) + ":" for w in widths) + "|")
    for row in rows:
        print("| " + " | ".join(v.rjust(w) for v, w in zip(row, widths)) + " |")
    print()


def tap_outputs(rate, taps, factor):
    return None if rate is None else rate / factor * taps


def main_cases():
    """(taps, factor, block) of the main table, in its order."""
    for taps in TAPS:
        for factor in FACTORS:
            yield taps, factor, MAIN_BLOCK[factor]


def main(native_path, scipy_path, i686_path, processor):
    measures, context = native_measures(native_path)
    csv_measures(scipy_path, measures, has_bits=False)
    csv_measures(i686_path, measures, has_bits=True)
    r = Report(measures)
    limits = {w: r.limit(f"port_limit/{name}") for w, name in ((2, "sse2"), (4, "avx2"),
                                                                 (8, "avx512"))}
    widest = max(w for w, v in limits.items() if v is not None)
    # The SSE2 loop retires two tap-outputs a cycle: its rate over two is the clock.
    clock = limits[2] / 2
    add_rate = r.limit("add_latency")
    latency = clock / add_rate if add_rate else None
    aligned = r.limit("load_limit/avx512_aligned")
    straddling = r.limit("load_limit/avx512_straddling")

    print(f"Processor: {processor} (CPUID), widest decimator width here {WIDTH_NAMES[widest]}; "
          f"{context.get('num_cpus', '?')} logical cores, the runs pinned to one.")
    print()
    print("Measured limits (register-only loops of eight chains of separate multiply and add):")
    print()
    rows = []
    for w in (2, 4, 8):
        m = measures.get(f"port_limit/{ {2: 'sse2', 4: 'avx2', 8: 'avx512'}[w] }")
        if m is None or not m.values:
            continue
        rows.append([WIDTH_NAMES[w], with_spread(m, 1e9, 2), f"{m.median() / clock:.1f}"])
    table(["width", "port limit G tap-out/s", "tap-outputs per cycle"], rows)
    if latency:
        print(f"Adder latency: {latency:.1f} cycles (dependent additions at the SSE2 loop's clock "
              f"of {clock / 1e9:.2f} GHz).")
    if aligned and straddling:
        print(f"512-bit loads: {aligned / 1e9:.2f} G tap-out/s when each comes from one cache line, "
              f"{straddling / 1e9:.2f} when each straddles two ({straddling / aligned:.2f}x), as "
              f"seven in eight of a sliding window's do.")
    print()

    # Main table: rates.
    print(f"Blocks of 1024 samples (1000 at factor 200), M input samples/s:")
    print()
    rows = []
    for taps, factor, block in main_cases():
        rows.append([str(taps), str(factor)] +
                    [with_spread(r.get(runner, taps, factor, block)) for runner in
                     ("object", "object_inplace", "module", "module_inplace", "literal", "liquid",
                      "scipy", "scipy_whole")])
    table(["taps", "factor", "object", "object in place", "module", "module in place", "literal",
           "liquid (scalar build)", "scipy per block", "scipy whole"], rows)

    # Main table: ratios, widths and memory.
    print("The same, as ratios; per width, the object with that width forced in G tap-outputs/s "
          "and its fraction of that width's port limit (± the spread of the object's runs); the "
          "bytes one decimator holds against 32 per tap + 16 per block sample, and the heap "
          "bytes the module's start holds; bits: output equal to the literal path's.")
    print()
    rows = []
    for taps, factor, block in main_cases():
        rate = lambda runner: r.rate(runner, taps, factor, block)
        obj = rate("object")
        cells = [str(taps), str(factor), times(ratio(rate("object_inplace"), obj)),
                 times(ratio(rate("module_inplace"), rate("module"))),
                 times(ratio(obj, rate("literal")), 0), times(ratio(obj, rate("liquid")), 1),
                 times(ratio(obj, rate("scipy")), 1), times(ratio(obj, rate("scipy_whole")), 1)]
        for w, runner in ((2, "object_sse2"), (4, "object_avx2"), (8, "object_avx512")):
            value = tap_outputs(rate(runner), taps, factor)
            fraction = ratio(value, limits[w])
            spread = r.get(runner, taps, factor, block)
            cells.append("-" if value is None else
                         f"{value / 1e9:.2f} ({fraction:.2f} ±{100 * spread.spread():.0f}%)")
        m = r.get("object", taps, factor, block)
        module = r.get("module", taps, factor, block)
        budget = 32 * taps + 16 * block
        cells.append("-" if m is None else f"{m.counters.get('bytes', 0):.0f} / {budget}")
        cells.append("-" if module is None else f"{module.counters.get('start_bytes', 0):.0f}")
        bits = [r.get(x, taps, factor, block) for x in
                ("object", "object_inplace", "module", "module_inplace", "object_sse2",
                 "object_avx2", "object_avx512")]
        cells.append("ok" if all(b.counters.get("bits_ok", 0) == 1 for b in bits if b)
                     else "DIFFER")
        rows.append(cells)
    table(["taps", "factor", "in place / apart", "module in place / apart", "/literal",
           "/liquid", "/scipy", "/scipy whole", "SSE2", "AVX2", "AVX-512", "bytes / budget",
           "module start bytes", "bits"], rows)

    # Short blocks.
    print("Short blocks, the object at the widest width, M input samples/s, and its rate against "
          "its 1024-sample rate; liquid takes whole groups of factor samples (at factor 200 "
          "blocks of 200).")
    print()
    rows = []
    for taps in TAPS:
        for factor in FACTORS:
            main = r.rate("object", taps, factor, MAIN_BLOCK[factor])
            cells = [str(taps), str(factor), mega(main)]
            worst_liquid = None
            for block in SHORT_BLOCKS:
                value = r.rate("object", taps, factor, block)
                cells.append(f"{mega(value)} ({times(ratio(value, main))})")
                against = ratio(value, r.rate("liquid", taps, factor, block))
                if against is not None:
                    worst_liquid = against if worst_liquid is None else min(worst_liquid, against)
            cells.append(times(worst_liquid, 1))
            bits = all(r.get("object", taps, factor, b).counters.get("bits_ok", 0) == 1
                       for b in SHORT_BLOCKS if r.get("object", taps, factor, b))
            cells.append("ok" if bits else "DIFFER")
            rows.append(cells)
    table(["taps", "factor", "1024"] + [str(b) for b in SHORT_BLOCKS] +
          ["least /liquid", "bits"], rows)

    # i686.
    width = i686_width(i686_path)
    print(f"The i686 DLL under Wine (its decimator's widest width here: "
          f"{WIDTH_NAMES.get(width, '?')}), M input samples/s:")
    print()
    rows = []
    for taps, factor, block in main_cases():
        g = lambda runner: r.get(runner, taps, factor, block)
        rate = lambda runner: r.rate(runner, taps, factor, block)
        bits = all(g(x).counters.get("bits_ok", 0) == 1 for x in
                   ("i686_dll", "i686_dll_inplace", "i686_object", "i686_object_sse2")
                   if g(x))
        rows.append([str(taps), str(factor), with_spread(g("i686_dll")),
                     with_spread(g("i686_dll_inplace")), with_spread(g("i686_object")),
                     with_spread(g("i686_object_sse2")), with_spread(g("i686_literal")),
                     times(ratio(rate("i686_dll"), rate("i686_literal")), 1),
                     times(ratio(rate("i686_object"), rate("i686_literal")), 1),
                     "ok" if bits else "DIFFER"])
    table(["taps", "factor", "dll", "dll in place", "object", "object SSE2", "literal",
           "dll/literal", "object/literal", "bits"], rows)

    goals(r, limits, clock, latency, straddling, aligned)


def goals(r, limits, clock, latency, straddling, aligned):
    print("Goals:")
    print()
    mains = list(main_cases())

    def worst(values):
        values = [v for v in values if v[0] is not None]
        return min(values) if values else (None, None)

    inplace = worst((ratio(r.rate("object_inplace", *c), r.rate("object", *c)), c) for c in mains)
    module_inplace = worst((ratio(r.rate("module_inplace", *c), r.rate("module", *c)), c)
                           for c in mains)
    print(f"- In place within 1.1x of separate buffers: the object's worst in place / apart "
          f"{times(inplace[0])} at {inplace[1]} ({verdict(inplace[0] is not None and inplace[0] >= 1 / 1.1)}); "
          f"the module's {times(module_inplace[0])} at {module_inplace[1]}.")

    short = worst((ratio(r.rate("object", t, f, 32), r.rate("object", t, f, MAIN_BLOCK[f])),
                   (t, f)) for t in TAPS for f in FACTORS)
    print(f"- 32-sample blocks at least 0.8x the 1024-block rate up to 1024 taps: worst "
          f"{times(short[0])} at (taps, factor) {short[1]} ({verdict(short[0] is not None and short[0] >= 0.8)}); "
          f"every (taps, factor) below.")
    for t in TAPS:
        cells = []
        for f in FACTORS:
            cells.append(f"{f}: {times(ratio(r.rate('object', t, f, 32), r.rate('object', t, f, MAIN_BLOCK[f])))}")
        print(f"  - {t} taps: " + ", ".join(cells))
    liquid = worst((ratio(r.rate("object", t, f, b), r.rate("liquid", t, f, b)), (t, f, b))
                   for t in TAPS for f in FACTORS for b in SHORT_BLOCKS + [MAIN_BLOCK[f]])
    widest_width = max(w for w, v in limits.items() if v is not None)
    narrower = [runner for w, runner in ((2, "object_sse2"), (4, "object_avx2"))
                if w < widest_width]
    cases = mains + [(t, f, b) for t in TAPS for f in FACTORS for b in SHORT_BLOCKS]
    against = []
    for c in cases:
        obj = r.get("object", *c)
        forced = [r.get(runner, *c) for runner in narrower]
        forced = [m for m in forced if m]
        if obj and forced:
            fastest = max(forced, key=Measure.median)
            # Slower beyond the runs' spread: the widest's best run below the forced one's worst.
            measurably = max(obj.values) < min(fastest.values)
            against.append((obj.median() / fastest.median(), c, measurably))
    if against:
        low = min(against)
        slower = [a for a in against if a[2]]
        print(f"- The widest width never measurably slower than a narrower one forced: worst "
              f"widest / fastest forced {times(low[0])} at {low[1]}; slower beyond the runs' "
              f"spread in {len(slower)} of {len(against)} (taps, factor, block)"
              + (": " + ", ".join(f"{times(a[0])} at {a[1]}" for a in sorted(slower)[:6])
                 if slower else "") + f" ({verdict(not slower)}).")
    print(f"- At least 2x liquid-dsp (scalar build) at every (taps, factor) and block: worst "
          f"{times(liquid[0], 1)} at {liquid[1]} ({verdict(liquid[0] is not None and liquid[0] >= 2)}).")

    for w, runner, goal in ((4, "object_avx2", 0.85), (8, "object_avx512", 0.7)):
        if limits[w] is None:
            continue
        cases = [(t, f, MAIN_BLOCK[f]) for t in (256, 1024) for f in (2, 4, 16)]
        fractions = worst((ratio(tap_outputs(r.rate(runner, *c), c[0], c[1]), limits[w]), c)
                          for c in cases)
        print(f"- {WIDTH_NAMES[w]} forced, taps >= 256, factors 2-16: at least {goal} of the "
              f"{WIDTH_NAMES[w]} port limit ({limits[w] / 1e9:.2f} G tap-out/s): worst "
              f"{fractions[0]:.2f} at {fractions[1]} ({verdict(fractions[0] >= goal)}).")
    f200 = tap_outputs(r.rate("object", 1024, 200, 1000), 1024, 200)
    # A block of 1000 keeps outputs at 0, 200, .., 800: the last needs 801 of its additions,
    # one after another, once the block has arrived, and the 5 outputs hold 5120 tap-outputs.
    bound = 5 * 1024 / (801 * latency) * clock if latency else None
    print(f"- Factor 200 at 1024 taps at least 7 G tap-out/s: {giga(f200)} "
          f"({verdict(f200 is not None and f200 >= 7e9)}); bound: the last kept output of a "
          f"1000-sample block needs 801 dependent additions after the block arrives, at "
          f"{latency:.1f} cycles each: at most {giga(bound)} G tap-out/s, whatever the width.")
    long_rate = r.rate("object", LONG_FILTER, 2, 1024)
    widest = max(w for w, v in limits.items() if v is not None)
    at_limit = limits[widest] / (LONG_FILTER / 2)
    print(f"- {LONG_FILTER} taps at factor 2 faster than real time for one 48 kHz channel: "
          f"{'-' if long_rate is None else f'{long_rate / 1e3:.1f}'} k samples/s = "
          f"{times(ratio(long_rate, SAMPLE_RATE))} real time "
          f"({verdict(long_rate is not None and long_rate >= SAMPLE_RATE)}); bound: at the "
          f"{WIDTH_NAMES[widest]} port limit {at_limit / 1e3:.1f} k samples/s = "
          f"{at_limit / SAMPLE_RATE:.2f}x real time.")
    over = [(r.get("object", *c).counters.get("bytes", 0) / (32 * c[0] + 16 * c[2]), c)
            for c in mains if r.get("object", *c)]
    most = max(over)
    print(f"- Memory at most 32 bytes per tap plus 16 per block sample: the object's largest "
          f"share of that {most[0]:.2f} at {most[1]} ({verdict(most[0] <= 1)}); the module's start "
          f"takes the bytes in the table's column.")
    if straddling and aligned:
        print(f"- Limit behind the AVX-512 shortfalls: a 512-bit load straddling two cache lines "
              f"halves the rate ({straddling / aligned:.2f}x measured); a pass shares each load "
              f"only among the groups whose windows hold it, at most (taps / factor) / 8.")


def verdict(met):
    return "met" if met else "not met"


if __name__ == "__main__":
    main(*sys.argv[1:5])
