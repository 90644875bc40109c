#!/usr/bin/env python3
"""scipy's upfirdn: applied block by block with the filter history carried, and to the whole
signal at once.

For each case given as TAPS:FACTOR:BLOCK_LENGTH, decimates three seconds of audio at 48 kHz and
prints, REPETITIONS times in turn (default 3),
  scipy,TAPS,FACTOR,BLOCK_LENGTH,INPUT_SAMPLES_PER_SECOND          in blocks of BLOCK_LENGTH
  scipy_whole,TAPS,FACTOR,BLOCK_LENGTH,INPUT_SAMPLES_PER_SECOND    the whole signal in one call

  upfirdn_blocks.py [--repetitions N] [--seconds S] CASE...
"""
import argparse
import sys
import time

import numpy as np
from scipy.signal import firwin, upfirdn

SAMPLE_RATE = 48000
AUDIO_SECONDS = 3.0


def decimate_blocks(taps, blocks, factor):
    """Yields the kept outputs of each block: the whole stream filtered by `taps`, every
    factor-th sample from the first one of each block."""
    # Enough history for the oldest tap, rounded up to whole groups so that upfirdn's output
    # grid falls on each block's first sample.
    history_length = -(-(len(taps) - 1) // factor) * factor
    first = history_length // factor
    history = np.zeros(history_length)
    for block in blocks:
        extended = np.concatenate((history, block))
        yield upfirdn(taps, extended, 1, factor)[first:first + len(block) // factor]
        history = extended[len(extended) - history_length:]


def check(taps, factor, block_length):
    """The block-wise outputs equal the whole stream's."""
    stream = np.random.default_rng(1).uniform(-1, 1, 4 * block_length)
    blocks = np.split(stream, 4)
    got = np.concatenate(list(decimate_blocks(taps, blocks, factor)))
    want = upfirdn(taps, stream, 1, factor)[:len(got)]
    if not np.allclose(got, want, rtol=1e-12, atol=1e-12):
        sys.exit(f"upfirdn_blocks: block-wise outputs differ for {len(taps)} taps, factor {factor}")


def samples_per_second(run, samples, min_seconds):
    processed = 0
    start = time.perf_counter()
    while True:
        run()
        processed += samples
        elapsed = time.perf_counter() - start
        if elapsed >= min_seconds:
            return processed / elapsed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--repetitions", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=0.3)
    parser.add_argument("cases", nargs="+")
    args = parser.parse_args()
    audio = np.random.default_rng(2026).uniform(-1, 1, int(AUDIO_SECONDS * SAMPLE_RATE))
    for case in args.cases:
        tap_count, factor, block_length = (int(part) for part in case.split(":"))
        taps = firwin(tap_count, 1.0 / factor) if tap_count > 1 else np.ones(1)
        check(taps, factor, block_length)
        usable = len(audio) // block_length * block_length
        blocks = np.split(audio[:usable], usable // block_length)

        def per_block():
            for _ in decimate_blocks(taps, blocks, factor):
                pass

        def whole():
            upfirdn(taps, audio, 1, factor)

        for _ in range(args.repetitions):
            for name, run, samples in (("scipy", per_block, usable),
                                       ("scipy_whole", whole, len(audio))):
                rate = samples_per_second(run, samples, args.seconds)
                print(f"{name},{tap_count},{factor},{block_length},{rate:.0f}", flush=True)


if __name__ == "__main__":
    main()
