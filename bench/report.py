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
from math import gcd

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
        for counter in ("bits_ok", "bytes", "start_bytes", "form", "width"):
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
FORM_NAMES = {1: "history", 2: "shared", 3: "running", 4: "linear"}
FORMS = tuple(FORM_NAMES.values())
FORCED = [(form, width) for width in ("sse2", "avx2", "avx512")
          for form in FORMS]


class Bounds:
    """What the processor allows a cell, from the limits measured in the same run.

    Per block, the kept outputs' tap-outputs at the widest width's port limit; the chain: the
    last kept output of the block waits, once the block has arrived, for the additions of its
    window's samples inside the block, one after another at the adder's latency; and for a form
    that loads each window vector afresh at AVX-512 (every form but the shared one), those loads,
    seven in eight straddling two cache lines. A block takes at least the longest of the three;
    blocks that are no whole number of groups of factor samples are averaged over the phases.
    """

    def __init__(self, port, clock, latency, aligned, straddling):
        self.port = port
        self.clock = clock
        self.latency = latency
        self.loads = None
        if aligned and straddling:
            self.loads = 1 / (7 / 8 / straddling + 1 / 8 / aligned)

    def of(self, taps, factor, block, form=None, width=None):
        """(input samples/s, the limit that binds) for the cell."""
        seconds = {"port": 0.0, "chain": 0.0, "loads": 0.0}
        total = 0.0
        phases = factor // gcd(factor, block)
        start = 0
        for _ in range(phases):
            first = (-start) % factor  # the block's first kept sample
            positions = range(first, block, factor)
            outputs = len(positions)
            work = outputs * taps
            each = {"port": work / self.port,
                    "chain": (min(taps, positions[-1] + 1) * self.latency / self.clock
                              if outputs else 0.0),
                    "loads": (work / self.loads if self.loads and width == 8 and form != 2
                              else 0.0)}
            binding = max(each, key=each.get)
            seconds[binding] += each[binding]
            total += each[binding]
            start += block
        return phases * block / total, max(seconds, key=seconds.get)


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


def budget(taps, block):
    """The bytes a decimator may hold: 32 per tap and 16 per block sample."""
    return 32 * taps + 16 * block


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
    # Dependent integer additions, one a cycle on any x86.
    clock = r.limit("clock")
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
    print(f"Clock: {clock / 1e9:.2f} GHz (dependent integer additions, one a cycle); adder "
          f"latency: {latency:.1f} cycles (dependent additions at that clock).")
    if aligned and straddling:
        print(f"512-bit loads: {aligned / 1e9:.2f} G tap-out/s when each comes from one cache line, "
              f"{straddling / 1e9:.2f} when each straddles two ({straddling / aligned:.2f}x), as "
              f"seven in eight of a sliding window's do.")
    shift = r.limit("shift_limit/avx512")
    windows = r.limit("shift_limit/avx512_windows")
    if shift and windows and limits[8]:
        print(f"Shifted in registers (valignq): {shift / 1e9:.2f} G tap-out/s with a shift before "
              f"every multiply ({shift / limits[8]:.2f}x the port limit: the shifts take pipes "
              f"of the multiplies and adds); {windows / 1e9:.2f} ({windows / limits[8]:.2f}x) for "
              f"a history tap's eight windows with the six inner ones shifted out of aligned "
              f"lines and the outer two loaded straddling, the mix that balances load slots "
              f"against pipes best.")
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
        cells.append("-" if m is None else
                     f"{m.counters.get('bytes', 0):.0f} / {budget(taps, block)}")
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

    bounds = Bounds(limits[widest], clock, latency, aligned, straddling)
    choice_table(r, bounds)
    goals(r, limits, clock, latency, straddling, aligned, bounds)


def all_cells():
    """Every (taps, factor, block) of the main table and the short blocks."""
    return list(main_cases()) + [(t, f, b) for t in TAPS for f in FACTORS for b in SHORT_BLOCKS]


def chosen_label(measure):
    form = FORM_NAMES.get(int(measure.counters.get("form", 0)), "?")
    width = WIDTH_NAMES.get(int(measure.counters.get("width", 0)), "?")
    return f"{form} {width}"


def over_budget(measure, cell):
    """Whether a decimator holds more than the bytes the choice keeps to."""
    return measure.counters.get("bytes", 0) > budget(cell[0], cell[2])


def best_forced(r, cell, within_budget=False):
    """(rate, "form width", whether it is over the budget) of the fastest form and width
    forced, or (None, None, False); with within_budget, of the fastest among those the choice
    may take."""
    rates = []
    for form, width in FORCED:
        m = r.get(f"forced_{form}_{width}", *cell)
        if m is not None and not (within_budget and over_budget(m, cell)):
            rates.append((m.median(), f"{form} {width}", over_budget(m, cell)))
    return max(rates) if rates else (None, None, False)


def choice_table(r, bounds):
    print("Every cell: the form and width the object chose and its rate, the fastest form and "
          "width forced and its rate, M input samples/s; the cell's bound (the tightest of the "
          "widest port limit, the chain and the loads, for the chosen form) and the chosen "
          "form's share of it. A forced form marked * holds more than the memory budget, which "
          "the choice keeps to.")
    print()
    rows = []
    for cell in all_cells():
        m = r.get("object", *cell)
        if m is None:
            continue
        best, best_name, best_over_budget = best_forced(r, cell)
        if best_over_budget:
            best_name += " *"
        bound, binding = bounds.of(*cell, int(m.counters.get("form", 0)),
                                   int(m.counters.get("width", 0)))
        runs = [m] + [r.get(f"forced_{form}_{width}", *cell) for form, width in FORCED]
        bits = all(x.counters.get("bits_ok", 0) == 1 for x in runs if x)
        rows.append([*(str(x) for x in cell), chosen_label(m), with_spread(m), best_name or "-",
                     mega(best), times(ratio(m.median(), best)), f"{mega(bound)} ({binding})",
                     times(ratio(m.median(), bound)), "ok" if bits else "DIFFER"])
    table(["taps", "factor", "block", "chosen", "rate", "best forced", "rate",
           "chosen / best", "bound", "/ bound", "bits"], rows)


def goals(r, limits, clock, latency, straddling, aligned, bounds):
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

    def against_best(within_budget):
        ratios = [(ratio(r.rate("object", *c), best_forced(r, c, within_budget)[0]), c)
                  for c in all_cells()]
        chosen = worst(ratios)
        below = sorted(v for v in ratios if (v[0] or 1) < 0.9)
        return (f"worst {times(chosen[0])} at {chosen[1]} "
                f"({verdict(chosen[0] is not None and chosen[0] >= 0.9)})"
                + (f"; below 0.9 at {len(below)} of {len(all_cells())}: "
                   + ", ".join(f"{times(v)} at {c}" for v, c in below[:8]) if below else ""))

    print(f"- The chosen form at least 0.9x the fastest forced form at every cell: "
          f"{against_best(False)}. Against the fastest within the memory budget: "
          f"{against_best(True)}.")

    widest = max(w for w, v in limits.items() if v is not None)
    name = {2: "sse2", 4: "avx2", 8: "avx512"}[widest]

    def widest_fraction(c):
        # The fastest form at the widest width, forced.
        rates = [r.rate(f"forced_{form}_{name}", *c) for form in FORMS]
        rates = [x for x in rates if x is not None]
        return ratio(tap_outputs(max(rates), c[0], c[1]), limits[widest]) if rates else None

    for taps, factors, goal in (((256, 1024), (2, 4, 16), 0.7), ((1024,), (2, 4), 0.85)):
        cases = [(t, f, MAIN_BLOCK[f]) for t in taps for f in factors]
        low = worst((widest_fraction(c), c) for c in cases)
        print(f"- {WIDTH_NAMES[widest]}, taps {'/'.join(map(str, taps))}, factors "
              f"{'/'.join(map(str, factors))}, 1024-sample blocks: at least {goal} of its port "
              f"limit ({limits[widest] / 1e9:.2f} G tap-out/s): worst {low[0]:.2f} at {low[1]} "
              f"({verdict(low[0] >= goal)}); "
              + ", ".join(f"{c}: {widest_fraction(c):.2f}" for c in cases) + ".")

    f200 = r.rate("object", 1024, 200, 1000)
    chain = bounds.of(1024, 200, 1000)[0]
    print(f"- Factor 200 at 1024 taps, 1000-sample blocks, at least 0.6 of the chain bound: "
          f"{giga(tap_outputs(f200, 1024, 200))} G tap-out/s against a bound of "
          f"{giga(tap_outputs(chain, 1024, 200))} (the last kept output waits for 801 dependent "
          f"additions at {latency:.1f} cycles): {times(ratio(f200, chain))} "
          f"({verdict((ratio(f200, chain) or 0) >= 0.6)}).")

    def of_bound(t, f):
        m = r.get("object", t, f, 32)
        if m is None:
            return None
        return ratio(m.median(), bounds.of(t, f, 32, int(m.counters.get("form", 0)),
                                           int(m.counters.get("width", 0)))[0])

    short = worst((of_bound(t, f), (t, f)) for t in TAPS for f in FACTORS)
    print(f"- 32-sample blocks at least 0.6 of each cell's bound: worst {times(short[0])} at "
          f"(taps, factor) {short[1]} ({verdict(short[0] is not None and short[0] >= 0.6)}); "
          + "; ".join(f"{t} taps: " + ", ".join(f"{f}: {times(of_bound(t, f))}" for f in FACTORS)
                      for t in TAPS) + ".")

    liquid = worst((ratio(r.rate("object", t, f, b), r.rate("liquid", t, f, b)), (t, f, b))
                   for t in TAPS for f in FACTORS for b in SHORT_BLOCKS + [MAIN_BLOCK[f]])
    print(f"- At least 2x liquid-dsp (scalar build) at every (taps, factor) and block: worst "
          f"{times(liquid[0], 1)} at {liquid[1]} ({verdict(liquid[0] is not None and liquid[0] >= 2)}).")
    long_rate = r.rate("object", LONG_FILTER, 2, 1024)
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
        print(f"- Behind the loads bound: a 512-bit load straddling two cache lines halves the "
              f"rate ({straddling / aligned:.2f}x measured).")


def verdict(met):
    return "met" if met else "not met"


if __name__ == "__main__":
    main(*sys.argv[1:5])
