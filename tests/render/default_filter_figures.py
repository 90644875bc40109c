#!/usr/bin/python3
"""The renderer's default lowpass, measured on what the renderer writes.

For each factor, a stereo file at 48 kHz goes through vantrell-render with no --taps: the left
channel a tone at 1.1 times the new Nyquist frequency (it folds to 0.9 of it), the right one a
tone at 0.9 of it. numpy measures both in the output against the input's level:

- the tone above the new Nyquist frequency is rejected by at least 45 dB;
- the band up to 0.9 of the new Nyquist frequency is within 1 dB;
- the delay, (taps - 1) / 2 input samples, is a whole number of output samples, so the trim
  takes it off exactly; the taps grow with the factor.

Usage: default_filter_figures.py TOOL MODULE
"""

import json
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

RATE = 48000
FACTORS = (2, 3, 4, 6, 8, 16, 200)
OUTPUT_FRAMES = 2400  # measured after the filter has settled
AMPLITUDE = 0.5
REJECTION_GOAL = 45.0  # dB at 1.1 times the new Nyquist frequency
PASSBAND_GOAL = 1.0  # dB at 0.9 of it


def write_stereo(path, left, right):
    frames = np.empty(2 * len(left), dtype="<i2")
    frames[0::2] = np.round(left * 32767)
    frames[1::2] = np.round(right * 32767)
    with wave.open(path, "wb") as file:
        file.setnchannels(2)
        file.setsampwidth(2)
        file.setframerate(RATE)
        file.writeframes(frames.tobytes())


def read_stereo(path):
    with wave.open(path, "rb") as file:
        frames = np.frombuffer(file.readframes(file.getnframes()), dtype="<i2")
        return file.getframerate(), frames[0::2] / 32768.0, frames[1::2] / 32768.0


def level(samples, frequency, rate):
    """dBFS of a sine at `frequency`, from a Hann-windowed single-frequency transform."""
    n = np.arange(len(samples))
    window = np.hanning(len(samples))
    total = np.sum(window * samples * np.exp(-2j * np.pi * frequency * n / rate))
    return 20 * np.log10(2 * abs(total) / np.sum(window))


def measure(tool, module, directory, factor):
    nyquist = RATE / (2.0 * factor)
    settle = 64  # output frames on each side, past the filter's 16 of delay and its tail
    frames = (OUTPUT_FRAMES + 2 * settle) * factor
    t = np.arange(frames) / RATE
    above = AMPLITUDE * np.sin(2 * np.pi * 1.1 * nyquist * t)
    below = AMPLITUDE * np.sin(2 * np.pi * 0.9 * nyquist * t)
    source = os.path.join(directory, "in.wav")
    target = os.path.join(directory, "out.wav")
    write_stereo(source, above, below)
    run = subprocess.run(
        [tool, "--module", module, source, target, "--factor", str(factor), "--dither", "none",
         "--json"], capture_output=True, text=True, check=False)
    if run.returncode != 0:
        sys.exit(f"factor {factor}: exit {run.returncode}: {run.stderr}")
    report = json.loads(run.stdout)
    rate, left, right = read_stereo(target)
    kept = slice(settle, settle + OUTPUT_FRAMES)
    reference = level(below[: OUTPUT_FRAMES * factor], 0.9 * nyquist, RATE)
    return {
        "factor": factor,
        "taps": report["taps"],
        "rate": rate,
        "rejection": reference - level(left[kept], 0.9 * nyquist, rate),
        "passband": level(right[kept], 0.9 * nyquist, rate) - reference,
        "delay_output_samples": report["delay_samples"] / factor,
        "delay_left": report["delay_left_samples"],
    }


def main():
    tool, module = sys.argv[1], sys.argv[2]
    failures = []
    taps = set()
    print("factor  taps  rejection at 1.1 x Nyquist  passband at 0.9 x Nyquist  delay")
    with tempfile.TemporaryDirectory() as directory:
        for factor in FACTORS:
            m = measure(tool, module, directory, factor)
            taps.add(m["taps"])
            print(f"{factor:6d} {m['taps']:5d} {m['rejection']:20.1f} dB {m['passband']:+22.2f} dB"
                  f"  {m['delay_output_samples']:g} output samples")
            if m["rejection"] < REJECTION_GOAL:
                failures.append(f"factor {factor}: rejection {m['rejection']:.1f} dB")
            if abs(m["passband"]) > PASSBAND_GOAL:
                failures.append(f"factor {factor}: passband {m['passband']:+.2f} dB")
            if m["delay_output_samples"] != int(m["delay_output_samples"]) or m["delay_left"] != 0:
                failures.append(f"factor {factor}: delay {m['delay_output_samples']} output samples")
            if m["rate"] != RATE // factor:
                failures.append(f"factor {factor}: written at {m['rate']} Hz")
    if len(taps) != len(FACTORS):
        failures.append(f"the taps do not follow the factor: {sorted(taps)}")
    for failure in failures:
        print("FAILED:", failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
