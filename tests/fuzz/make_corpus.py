#!/usr/bin/env python3
"""Writes the seed corpus of effect_fuzzer: one small input per scenario of the effect's tests.

The encoding is the one effect_session.h and fuzz_input.h describe; the step numbers below
follow the Step enumeration of effect_session.cpp. Run from anywhere:
    tests/fuzz/make_corpus.py            (writes tests/fuzz/corpus/*)
"""
import os
import struct

# Step numbers, in the order of the Step enumeration.
(HOST_BLOCK_LENGTH, HOST_PIN_COUNTS, HOST_QUERY_ANSWERS, HOST_INPUT_FORMAT, HOST_OUTPUT_FORMAT,
 HOST_SAVED_BYTES, START, STOP, PROCESS, SET_PARAMETER, GET_PARAMETER, SAVE, LOAD, DESCRIBE,
 NOTIFY_STATE, NOTIFY_INPUT_FORMAT, NOTIFY_VALUE, QUERY, CHOOSE_ITEM, TYPE_TEXT, PRESS_ENTER,
 MOVE_FOCUS_AWAY, CLICK_BUTTON, DIALOG_KEY, CLICK_CLOSE_BOX, SHOW_DIALOG, RELOAD,
 REENTER_HOST) = range(28)
# Request kinds a re-entrant host calls back from, in the order of kReentryOpcodes.
(FROM_SET_INPUT_FORMAT, FROM_SET_OUTPUT_FORMAT, FROM_GET_INPUT_FORMAT, FROM_GET_OUTPUT_FORMAT,
 FROM_BLOCK_LENGTH, FROM_SAVE_BYTES, FROM_LOAD_BYTES, FROM_DECLARE_PARAMETER,
 FROM_PARAMETER_CHANGED, FROM_CHANGE_PARAMETER, FROM_INPUT_PIN_COUNT, FROM_OUTPUT_PIN_COUNT,
 FROM_BEGIN_RECONFIGURATION, FROM_END_RECONFIGURATION) = range(14)
(CALL_NOTHING, CALL_DESCRIBE, CALL_PIN_TYPE, CALL_FACTOR, CALL_TAPS, CALL_LOAD, CALL_START,
 CALL_STOP, CALL_NOTIFY_STATE, CALL_SAVE) = range(10)

PLAY_BUFFER, VECTOR_DOUBLE = 2, 65
PIN_TYPE_COMBO, SAMPLE_FORMAT_COMBO, FACTOR_COMBO = 0, 1, 2
LENGTH_EDIT, TAPS_EDIT = 0, 1
CONVERSION_CHECK, APPLY_BUTTON, TAPS_BUTTON = 0, 1, 2
MATCHED_TO_BLOCK, ANNOUNCED = 3, 2


def value(n):
    """A Value field: the small form when it fits, else a raw word."""
    if -32 <= n <= 95:
        return bytes([n + 160])
    return bytes([64]) + struct.pack('<i', n)


def byte(n):
    return bytes([n & 0xFF])


def header(block=1024, inputs=1, outputs=1, input_format=(PLAY_BUFFER, None),
           output_format=(PLAY_BUFFER, None)):
    in_flags, in_length = input_format
    out_flags, out_length = output_format
    return b''.join([value(block), value(inputs), value(outputs), value(in_flags),
                     value(block if in_length is None else in_length), value(out_flags),
                     value(block if out_length is None else out_length)])


def process(shape=MATCHED_TO_BLOCK, counts=(), blocks=4, seed=1, scale=0, oddity=None):
    fields = [byte(PROCESS), byte(shape | (0x80 if oddity is not None else 0))]
    fields += [value(c) for c in counts]
    if oddity is not None:
        fields.append(byte(oddity))
    if not shape & 0x40:
        fields.append(byte(1))  # block flag word 1
    fields += [byte(blocks - 1), struct.pack('<I', seed), byte(scale)]
    return b''.join(fields)


def set_parameter(parameter, *fields):
    return byte(SET_PARAMETER) + byte(parameter) + b''.join(fields)


def pin_type(flags, length):
    return set_parameter(0, value(flags), value(length), value(length))


def choose(combo, item):
    return bytes([CHOOSE_ITEM, combo, item])


def type_text(edit, text):
    keys = bytes('0123456789.-+e \b'.index(c) for c in text)
    return bytes([TYPE_TEXT, edit, len(keys)]) + keys


def step(number, *fields):
    return byte(number) + b''.join(fields)


SEEDS = {
    # A play buffer of 1024: declare, run a few blocks, stop, save and load.
    'play_buffer_1024': header() + step(DESCRIBE) + step(START) + process() + step(STOP) +
    step(SAVE) + step(LOAD),
    # Vector input of 2048 set by the host, factor 4 chosen in the dialog, blocks as announced.
    'vector_2048': header() + pin_type(VECTOR_DOUBLE, 2048) + choose(FACTOR_COMBO, 1) +
    step(START) + process(ANNOUNCED, blocks=3, scale=1) + step(STOP),
    # No divisor: factor 1 passes the input through; the state notification off and on.
    'no_divisor_997': header(997) + step(START) + process(blocks=2) + step(STOP) +
    step(NOTIFY_STATE, value(0), byte(1)) + step(NOTIFY_STATE, value(1), byte(1)),
    # Length 0 allows every factor; the largest through the parameter.
    'every_factor_0': header(0) + set_parameter(1, value(200)) + step(DESCRIBE),
    # 1000 samples at factor 200 through the parameter.
    'factor_200_of_1000': header(1000) + set_parameter(1, value(200)) + step(START) +
    process(blocks=2) + step(STOP),
    # The user: vector input, length 1 (becomes 2), taps 8 (becomes 16), the output conversion.
    'dialog_user': header() + step(STOP) + choose(PIN_TYPE_COMBO, 0) +
    type_text(LENGTH_EDIT, '1') + step(PRESS_ENTER, byte(LENGTH_EDIT)) +
    type_text(TAPS_EDIT, '8') + step(MOVE_FOCUS_AWAY, byte(TAPS_EDIT)) +
    type_text(LENGTH_EDIT, '2048') + step(PRESS_ENTER, byte(LENGTH_EDIT)) +
    step(CLICK_BUTTON, byte(CONVERSION_CHECK)) + step(DIALOG_KEY, byte(1)) +
    step(DIALOG_KEY, byte(0)) + step(CLICK_CLOSE_BOX) + step(SHOW_DIALOG, byte(1)),
    # Saved factor 4, 64 taps, conversion checked, loaded into a play buffer of 1024.
    'load_saved_settings': header() +
    step(HOST_SAVED_BYTES, byte(0), value(4), value(64), value(1)) + step(LOAD) +
    step(START) + process(blocks=2) + step(STOP),
    # Out of order: a block before the start, two starts, two stops, reload while running.
    'lifecycle_out_of_order': header() + process(blocks=1) + step(START) + step(START) +
    process(blocks=1) + step(STOP) + step(STOP) + step(START) + step(RELOAD) + process(blocks=1),
    # Null records and values the host may pass, and queries out of range.
    'null_and_out_of_range': header() + step(GET_PARAMETER, byte(5)) + set_parameter(5) +
    step(NOTIFY_INPUT_FORMAT, byte(4)) + step(QUERY, byte(8), value(0), value(2)) +
    step(QUERY, byte(8), value(1), value(0)) + step(QUERY, byte(9), value(0), value(7)) +
    process(0, (1024, 255), blocks=1) + process(0x48, (1024, 256), blocks=1),
    # A host without input pins and with a negative output count.
    'no_pins': header(inputs=0, outputs=-1) + step(STOP) + choose(PIN_TYPE_COMBO, 0) +
    choose(FACTOR_COMBO, 2) + step(START) + process(blocks=1) + step(STOP),
    # The host changes its block length and formats between runs.
    'host_changes': header(1024) + step(START) + process(blocks=1) + step(STOP) +
    step(HOST_BLOCK_LENGTH, value(48000)) + step(HOST_INPUT_FORMAT, value(VECTOR_DOUBLE),
                                                 value(4096), byte(0)) +
    step(HOST_OUTPUT_FORMAT, value(PLAY_BUFFER), value(48000), byte(0)) + step(STOP) +
    step(LOAD) + step(START) + process(ANNOUNCED, blocks=1) + step(STOP),
    # A host that sets the factor it was told is withdrawn while the run goes on: blocks of the
    # new factor's counts are zeros, the run keeps its own.
    'factor_set_while_running': header() + step(START) + set_parameter(1, value(4)) +
    process(blocks=2) + process(0, (1024, 512), blocks=1) + step(STOP) + process(blocks=1),
    # A host that calls back into the effect from inside its requests: a declaration during
    # the factor list's, a pin type during a list change, a stop during the start.
    're_entrant_host': header() +
    step(REENTER_HOST, byte(FROM_DECLARE_PARAMETER), byte(CALL_DESCRIBE)) + step(DESCRIBE) +
    step(REENTER_HOST, byte(FROM_CHANGE_PARAMETER), byte(CALL_PIN_TYPE), value(2048)) +
    pin_type(VECTOR_DOUBLE, 1000) + step(NOTIFY_STATE, value(1), byte(1)) +
    step(REENTER_HOST, byte(FROM_BLOCK_LENGTH), byte(CALL_STOP)) + step(START) +
    process(blocks=2) + step(REENTER_HOST, byte(FROM_LOAD_BYTES), byte(CALL_FACTOR), value(4)) +
    step(SAVE) + step(LOAD) + step(START) + process(ANNOUNCED, blocks=2) +
    step(REENTER_HOST, byte(FROM_END_RECONFIGURATION), byte(CALL_START)) +
    choose(FACTOR_COMBO, 1) + process(ANNOUNCED, blocks=1) + step(STOP),
}


def main():
    directory = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus')
    os.makedirs(directory, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(directory, name), 'wb') as out:
            out.write(data)


if __name__ == '__main__':
    main()
