#!/usr/bin/env python3
"""scipy's upfirdn applied block by block with the filter history carried.

For each case given as TAPS:FACTOR:BLOCK_LENGTH, decimates three seconds of audio at 48 kHz in
blocks of BLOCK_LENGTH samples and prints `scipy,TAPS,FACTOR,INPUT_SAMPLES_PER_SECOND`.
"""
import sys
import time

import numpy as np
from scipy.signal import firwin, upfirdn

SAMPLE_RATE = 48000
AUDIO_SECONDS = 3.0
MIN_SECONDS = 0.3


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


def samples_per_second(taps, factor, audio, block_length):
    blocks = np.split(audio[:len(audio) // block_length * block_length],
                      len(audio) // block_length)
    processed = 0
    start = time.perf_counter()
    while True:
        for _ in decimate_blocks(taps, blocks, factor):
            processed += block_length
        elapsed = time.perf_counter() - start
        if elapsed >= MIN_SECONDS:
            return processed / elapsed


def main(cases):
    audio = np.random.default_rng(2026).uniform(-1, 1, int(AUDIO_SECONDS * SAMPLE_RATE))
    for case in cases:
        tap_count, factor, block_length = (int(part) for part in case.split(":"))
        taps = firwin(tap_count, 1.0 / factor) if tap_count > 1 else np.ones(1)
        check(taps, factor, block_length)
        rate = samples_per_second(taps, factor, audio, block_length)
        print(f"scipy,{tap_count},{factor},{rate:.0f}", flush=True)


if __name__ == "__main__":
    main(sys.argv[1:])
