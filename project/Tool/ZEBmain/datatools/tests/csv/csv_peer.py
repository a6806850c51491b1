#!/usr/bin/env python3
"""Writes data-logger CSV files into a folder and, beside them, cases.json:
for every file the channels the reader must make (name, type, samples) or the
words its failure message must carry. Numbers are what the C library's strtod
reads under the C locale, stamps what Europe/Berlin local time gives, both
worked out here, apart from the reader under test.

    csv_peer.py <folder>          the case files and cases.json
    csv_peer.py <folder> big      progress.csv of about 10 MB, and its size
"""
import ctypes
import ctypes.util
import json
import os
import sys
from datetime import datetime
from zoneinfo import ZoneInfo

libc = ctypes.CDLL(ctypes.util.find_library("c"))
libc.strtod.restype = ctypes.c_double
libc.strtod.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_char_p)]
libc.setlocale(0, b"C")  # LC_CTYPE..: the numeric category is what counts
libc.setlocale(1, b"C")
BERLIN = ZoneInfo("Europe/Berlin")


def num(text):
    """A field as the reader reads it: quotes gone, the first ',' a '.'."""
    raw = text.replace('"', "").replace(",", ".", 1).encode()
    return libc.strtod(raw, None)


def stamp(day, month, year, hour=0, minute=0, second=0, ms=0):
    t = datetime(year, month, day, hour, minute, second, ms * 1000, tzinfo=BERLIN)
    return round(t.timestamp() * 1000)


def channel(name, kind, samples):
    return {"name": name, "type": kind,
            "times": [float(t) for t, _ in samples], "values": [float(v) for _, v in samples]}


cases = []


def ok(name, content, channels, newline="\n"):
    cases.append({"name": name, "content": content, "newline": newline, "ok": True, "channels": channels})


def bad(name, content, words, raw=None):
    cases.append({"name": name, "content": content, "ok": False, "words": words, "raw": raw})


W = stamp(15, 1, 2024, 8, 30, 0, 250)     # winter day: UTC+1
W2 = stamp(15, 1, 2024, 8, 30, 1, 500)
S = stamp(15, 7, 2024, 14, 5, 9, 7)       # summer day: UTC+2
S2 = stamp(15, 7, 2024, 14, 5, 10, 0)

ok("title skipped, header next, quotes and decimal marks",
   ["Datenlogger Kessel 3", "Zeit;Vorlauf;\"Rücklauf\";Pumpe",
    "15.01.2024 08:30:00.250;21,5;\"21.5\";1",
    "15.01.2024 08:30:01.500;21.5;1,0;0"],
   [channel("Vorlauf", 6, [(W, num("21,5")), (W2, num("21.5")), (W2, num("21.5"))]),
    channel("Rücklauf", 6, [(W, num("21.5")), (W2, num("1,0")), (W2, num("1,0"))]),
    channel("Pumpe", 1, [(W, 1), (W2, 0), (W2, 0)])])

ok("the last value decides the kind",
   ["Zeit;A;B", "15.07.2024 14:05:09.007;12.5;1", "15.07.2024 14:05:10.000;0;12.5"],
   [channel("A", 1, [(S, 12.5), (S2, 0), (S2, 0)]),
    channel("B", 6, [(S, 1), (S2, 12.5), (S2, 12.5)])])

ok("extra fields ignored, short lines feed the first channels, gaps per channel",
   ["Zeit;A;B;C",
    "15.01.2024 08:30:00.250;1.25;2.5;3.75;99;98",
    "15.01.2024 08:30:01.500;4",
    "15.01.2024 08:30:02.000;;5.5;",
    "15.01.2024 08:30:03.000;-7e2;;8"],
   [channel("A", 6, [(W, 1.25), (W2, 4), (stamp(15, 1, 2024, 8, 30, 3), -700), (stamp(15, 1, 2024, 8, 30, 3), -700)]),
    channel("B", 6, [(W, 2.5), (stamp(15, 1, 2024, 8, 30, 2), 5.5), (stamp(15, 1, 2024, 8, 30, 3), 5.5)]),
    channel("C", 6, [(W, 3.75), (stamp(15, 1, 2024, 8, 30, 3), 8), (stamp(15, 1, 2024, 8, 30, 3), 8)])])

ok("a trailing empty line: no closing samples, a never-valued channel keeps kind 0",
   ["Zeit;A;B", "15.01.2024 08:30:00.250;3;", "15.01.2024 08:30:01.500;4;", ""],
   [channel("A", 6, [(W, 3), (W2, 4)]), channel("B", 0, [])])

ok("a last line that reaches only the first channel closes only that one",
   ["Zeit;A;B", "15.01.2024 08:30:00.250;3;7", "15.01.2024 08:30:01.500;4"],
   [channel("A", 6, [(W, 3), (W2, 4), (W2, 4)]), channel("B", 6, [(W, 7)])])

ok("header only", ["Zeit;A;B"],
   [channel("A", 1, [(0, 0)]), channel("B", 1, [(0, 0)])])

ok("empty file", [], [])

ok("CR LF line ends", ["Zeit;A", "15.01.2024 08:30:00.250;2,25", "15.01.2024 08:30:01.500;3"],
   [channel("A", 6, [(W, 2.25), (W2, 3), (W2, 3)])], newline="\r\n")

ok("stamps without milliseconds, seconds, time; a time alone takes the date before",
   ["Zeit;A",
    "15.07.2024 14:05:09;1.5",
    "15.07.2024 14:06;2.5",
    "16.07.2024;3.5",
    "10:15:30.5;4.5",
    "11:00;5.5"],
   [channel("A", 6, [(stamp(15, 7, 2024, 14, 5, 9), 1.5), (stamp(15, 7, 2024, 14, 6), 2.5),
                     (stamp(16, 7, 2024), 3.5), (stamp(16, 7, 2024, 10, 15, 30, 5), 4.5),
                     (stamp(16, 7, 2024, 11), 5.5), (stamp(16, 7, 2024, 11), 5.5)])])

# Spring: 02:30 does not exist and counts on from midnight, as the hour
# before the change; autumn: 02:30 comes twice, the first is taken.
ok("days with a clock change",
   ["Zeit;A", "31.03.2024 01:30;1.5", "31.03.2024 02:30;2.5", "31.03.2024 03:30;3.5",
    "27.10.2024 02:30;4.5", "27.10.2024 03:30;5.5"],
   [channel("A", 6, [(stamp(31, 3, 2024, 1, 30), 1.5), (stamp(31, 3, 2024, 2, 30), 2.5),
                     (stamp(31, 3, 2024, 3, 30), 3.5), (stamp(27, 10, 2024, 2, 30), 4.5),
                     (stamp(27, 10, 2024, 3, 30), 5.5), (stamp(27, 10, 2024, 3, 30), 5.5)])])

ok("a time alone before any date is on 1 January 1970; no number keeps the time before",
   ["Zeit;A", "06:00:00.000;1.5", "kein Datum;2.5", "15.01.2024 08:30:00.250;3.5", "--;4.5"],
   [channel("A", 6, [(stamp(1, 1, 1970, 6), 1.5), (stamp(1, 1, 1970, 6), 2.5), (W, 3.5), (W, 4.5), (W, 4.5)])])

ok("a second header is data: its names are 0, its stamp the time before",
   ["Zeit;A;A", "15.01.2024 08:30:00.250;1.5;2.5", "Zeit;A;A"],
   [channel("A", 6, [(W, 1.5), (W, 0), (W, 0)]), channel("A", 6, [(W, 2.5), (W, 0), (W, 0)])])

ok("values: leading number only, none is 0, underflow is 0, hex as C reads it",
   ["Zeit;A;B;C;D;E", "15.01.2024 08:30:00.250;12.5 bar;abc;1e-400;0x1A;-0,125e1"],
   [channel("A", 6, [(W, 12.5), (W, 12.5)]), channel("B", 6, [(W, 0), (W, 0)]),
    channel("C", 6, [(W, num("1e-400")), (W, num("1e-400"))]),
    channel("D", 6, [(W, num("0x1A")), (W, num("0x1A"))]),
    channel("E", 6, [(W, num("-0,125e1")), (W, num("-0,125e1"))])])

ok("digits beyond the exact range as strtod rounds them",
   ["Zeit;A;B", "15.01.2024 08:30:00.250;0.1000000000000000055511151231257827;123456789012345678"],
   [channel("A", 6, [(W, num("0.1000000000000000055511151231257827"))] * 2),
    channel("B", 6, [(W, num("123456789012345678"))] * 2)])

# A 20,000-character line: 2,000 channels; each value lands in its own.
wide = 3500
names = ";".join("K%d" % i for i in range(wide))
row1 = ";".join("%d.5" % i for i in range(wide))
row2 = ";".join("-%d" % i for i in range(wide))
line1 = "15.01.2024 08:30:00.250;" + row1
assert len(line1) > 20000
ok("lines longer than 16383 characters are read whole",
   ["Zeit;" + names, line1, "15.01.2024 08:30:01.500;" + row2],
   [channel("K%d" % i, 6, [(W, i + 0.5), (W2, -i), (W2, -i)]) for i in range(wide)])

ok("names are UTF-8; bytes that are not show as replacement marks",
   None, [channel("Temp \ufffdC", 1, [(W, 1), (W, 1)]), channel("Druck µbar", 6, [(W, 2), (W, 2)])])
cases[-1]["raw"] = ("Zeit;Temp \xb0C;Druck µbar\n".encode("latin-1", errors="ignore").replace(b"\xb5", "µ".encode()) +
                    b"15.01.2024 08:30:00.250;1;2\n").hex()

ok("a UTF-8 byte order mark stays in the unused time title",
   None, [channel("A", 1, [(W, 1), (W, 1)])])
cases[-1]["raw"] = (b"\xef\xbb\xbfZeit;A\n15.01.2024 08:30:00.250;1\n").hex()

ok("a file cut in a stamp: the lines before stand, the cut line takes what it holds",
   None, [channel("A", 6, [(W, 1.5), (stamp(15, 1, 2020), 2.5), (stamp(15, 1, 2020), 2.5)])])
cases[-1]["raw"] = (b"Zeit;A\n15.01.2024 08:30:00.250;1.5\n15.01.2020;2.5").hex()

# Damaged files: the message names the file and the line; nothing stays.
bad("not a number", ["Zeit;A;B", "15.01.2024 08:30:00.250;1;2", "15.01.2024 08:30:01.500;3;nan"],
    ["Zeile 3", "Spalte 3", "nan"])
bad("infinity", ["Zeit;A", "15.01.2024 08:30:00.250;-inf"], ["Zeile 2", "-inf"])
bad("overflow", ["Zeit;A", "15.01.2024 08:30:00.250;1e400"], ["Zeile 2", "1e400"])
bad("a day that does not exist", ["Zeit;A", "15.01.2024 08:30:00.250;1", "31.02.2024 08:00:00.000;2"],
    ["Zeile 3", "31.02.2024"])
bad("an hour that does not exist", ["Zeit;A", "15.01.2024 25:00:00.000;2"], ["Zeile 2", "25:00"])
bad("a time alone that does not exist", ["Zeit;A", "15.01.2024 08:30:00.250;1", "12:75;2"],
    ["Zeile 3", "12:75"])
bad("a year too large for a number", ["Zeit;A", "01.01.99999999999 00:00;1"], ["Zeile 2"])
bad("UTF-16 text", None, ["Zeile 1", "UTF-16"],
    raw=("Zeit;A\r\n15.01.2024 08:30:00.250;1\r\n".encode("utf-16")).hex())
bad("binary data after good lines", None, ["Zeile 3"],
    raw=(b"Zeit;A\n15.01.2024 08:30:00.250;1\n\x00\x01\x02;\xff\n").hex())
bad("a line beyond the limit", ["Zeit;A", "15.01.2024 08:30:00.250;1", "x" * (1 << 20) + ";2"],
    ["Zeile 3", "1048576"])
bad("a header beyond the limit", ["Zeit" + ";" * (1 << 20)], ["Zeile 1"])


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    if len(sys.argv) > 2 and sys.argv[2] == "big":
        path = os.path.join(folder, "progress.csv")
        with open(path, "w", newline="\n") as f:
            f.write("Zeit;A;B;C;D\n")
            second = 0
            while f.tell() < 10 * 1000 * 1000:
                f.write("15.01.2024 %02d:%02d:%02d.000;%d,5;%d;1;0\n"
                        % (second // 3600 % 24, second // 60 % 60, second % 60, second % 1000, second))
                second += 1
        print(os.path.getsize(path))
        return
    out = []
    for i, case in enumerate(cases):
        path = os.path.join(folder, "case%02d.csv" % i)
        if case.get("raw") is not None:
            data = bytes.fromhex(case["raw"])
        else:
            nl = case.get("newline", "\n")
            data = "".join(line + nl for line in case["content"]).encode("utf-8")
        with open(path, "wb") as f:
            f.write(data)
        entry = {k: v for k, v in case.items() if k not in ("content", "raw", "newline")}
        entry["file"] = path
        out.append(entry)
    with open(os.path.join(folder, "cases.json"), "w", encoding="utf-8") as f:
        json.dump(out, f, ensure_ascii=False)


if __name__ == "__main__":
    main()
