#!/usr/bin/env python3
"""Prints the benchmark's one table from the runs of scripts/bench.

  report.py NATIVE_JSON SCIPY_CSV I686_CSV

Rates are input samples per second; the ratios are the module's to each peer. The goals:
native module at least 3x scipy's upfirdn and 2x liquid-dsp everywhere, and within 2x of the
AVX2 lane bound (in tap-outputs per second) from 64 taps on; the i686 DLL at least 3x the
literal path.
"""
import csv
import json
import sys


def native_rates(path):
    rates, bound = {}, None
    with open(path) as f:
        for run in json.load(f)["benchmarks"]:
            if run.get("error_occurred"):
                continue
            if run["name"] == "lane_bound_avx2":
                bound = run["items_per_second"]
                continue
            runner, taps, factor = run["name"].split("/")
            rates[(runner, int(taps), int(factor))] = run["items_per_second"]
    return rates, bound


def csv_rates(path):
    with open(path) as f:
        return {(r, int(t), int(k)): float(v) for r, t, k, v in csv.reader(f) if r}


def mega(rate):
    return "-" if rate is None else f"{rate / 1e6:.1f}"


def ratio(a, b):
    return None if a is None or b is None else a / b


def times(value):
    return "-" if value is None else f"{value:.1f}x"


def main(native_path, scipy_path, i686_path):
    rates, bound = native_rates(native_path)
    rates.update(csv_rates(scipy_path))
    rates.update(csv_rates(i686_path))
    cases = sorted({(t, k) for (r, t, k) in rates if r == "module"})
    columns = ["taps", "factor", "module", "sse2", "literal", "liquid", "scipy", "/literal",
               "/liquid", "/scipy", "G tap-out/s", "bound/", "i686 dll", "i686 sse2",
               "i686 literal", "dll/literal", "goals"]
    rows = []
    for taps, factor in cases:
        get = lambda runner: rates.get((runner, taps, factor))
        module = get("module")
        tap_outputs = module / factor * taps
        from_bound = ratio(bound, tap_outputs)
        misses = []
        if (ratio(module, get("scipy")) or 0) < 3:
            misses.append("scipy")
        if (ratio(module, get("liquid")) or 0) < 2:
            misses.append("liquid")
        if taps >= 64 and (from_bound is None or from_bound > 2):
            misses.append("bound")
        if (ratio(get("i686_dll"), get("i686_literal")) or 0) < 3:
            misses.append("dll")
        rows.append([str(taps), str(factor), mega(module), mega(get("module_sse2")),
                     mega(get("literal")), mega(get("liquid")), mega(get("scipy")),
                     times(ratio(module, get("literal"))), times(ratio(module, get("liquid"))),
                     times(ratio(module, get("scipy"))), f"{tap_outputs / 1e9:.2f}",
                     times(from_bound), mega(get("i686_dll")), mega(get("i686_sse2")),
                     mega(get("i686_literal")),
                     times(ratio(get("i686_dll"), get("i686_literal"))),
                     "ok" if not misses else "miss: " + " ".join(misses)])
    widths = [max(len(c), *(len(r[i]) for r in rows)) for i, c in enumerate(columns)]
    print("Input samples per second (M/s); module = the native module through its table "
          "(widest vector width), sse2 = the same with SSE2 forced;")
    print("/peer = module's rate over the peer's; bound/ = the AVX2 lane bound over the "
          "module's tap-outputs per second.")
    print("AVX2 lane bound: " + ("-" if bound is None else f"{bound / 1e9:.2f} G tap-outputs/s"))
    print("  ".join(c.rjust(w) for c, w in zip(columns, widths)))
    for row in rows:
        print("  ".join(v.rjust(w) for v, w in zip(row, widths)))


if __name__ == "__main__":
    main(*sys.argv[1:4])
