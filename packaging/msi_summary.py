#!/usr/bin/env python3
"""Gives an installer package written by wixl the package code and the dates it should have, so that
the same files always make the same bytes: wixl draws the package code (the summary's revision number)
at random and dates the package by the clock.
    msi_summary.py PACKAGE.msi PACKAGE_CODE EPOCH
The summary stream holds the revision number as a 39-byte string (VT_LPSTR, 0x1e) followed by the
creation and last-saved times (VT_FILETIME, 0x40); the three are overwritten in place, at the same length."""
import re
import struct
import sys

path, code, epoch = sys.argv[1], sys.argv[2].upper(), int(sys.argv[3])
if not re.fullmatch(r"\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\}", code):
    sys.exit(f"msi_summary.py: not a package code: {code}")
data = bytearray(open(path, "rb").read())
summary = re.compile(rb"\x1e\x00\x00\x00\x27\x00\x00\x00(\{[0-9A-F-]{36}\}\x00)\x00*"
                     rb"\x40\x00\x00\x00(.{8})\x40\x00\x00\x00(.{8})", re.DOTALL)
found = list(summary.finditer(data))
if len(found) != 1:
    sys.exit(f"msi_summary.py: {path}: {len(found)} summaries with a revision number and two dates, not 1")
match = found[0]
# A FILETIME counts 100-nanosecond steps from 1601-01-01.
filetime = struct.pack("<Q", (epoch + 11644473600) * 10_000_000)
data[match.start(1):match.end(1)] = code.encode("ascii") + b"\x00"
data[match.start(2):match.end(2)] = filetime
data[match.start(3):match.end(3)] = filetime
open(path, "wb").write(data)
