#!/usr/bin/env python3
"""Writes two-trials.adw, the analysis file expected for the subject of the
export test: one session "Session1" of two trials of trial type "ST1"
(second of the trial types "ST0", "ST1"), one channel EAN1 at 100 samples per
second, files EAN1_S1_E1.sau (10 samples k/2) and EAN1_S1_E2.sau (8 samples
-1.25 k). Built from the file layout alone, independently of the program."""

import os
import struct


def integer(value):
    return struct.pack("<i", value)


def text(value):
    return value.encode("cp1252") + b"|"


def samples(values):
    return b"".join(struct.pack("<f", v) for v in values)


first = [k / 2 for k in range(10)]
second = [-1.25 * k for k in range(8)]

content = b"".join([
    integer(1), text("EAN1"),                    # channels
    integer(1), text("Session1"),                # sessions
    integer(1), text("Cond_Exp_1"),              # conditions
    integer(2), text("ST0"), text("ST1"),        # trial types
    integer(2),                                  # trials
    # session, condition, trial type, file count, then channel, rate, count, samples
    integer(1), integer(1), integer(2), integer(1),
    integer(1), struct.pack("<f", 100.0), integer(10), samples(first),
    integer(1), integer(1), integer(2), integer(1),
    integer(1), struct.pack("<f", 100.0), integer(8), samples(second),
])

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "two-trials.adw"), "wb") as out:
    out.write(content)
