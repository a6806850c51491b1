#!/usr/bin/env python3
"""Reads the value recorder's and the cycle services' files as their
documented layouts say, with struct and csv only, and prints what it found.

  ring FILE               256-byte entries: '<q' run time at 0, '<i' length
                          at 8, data at 12; one line per entry
  trend FILE FORMAT       records of '>q' wall-clock ms, then one value per
                          format character ('f' '>f', else '>h')
  qtl FILE                '<qq' start time and count, then '<q' stamps
  csv FILE LAST_MS        CycleMeasure.csv (';'); checks each time against
                          the last cycle time minus the summed durations
"""
import csv
import datetime
import struct
import sys


def ring(path):
    data = open(path, 'rb').read()
    if len(data) % 256:
        print('ERROR size %d is no multiple of 256' % len(data))
        return
    for at in range(0, len(data), 256):
        (run_time,) = struct.unpack_from('<q', data, at)
        (length,) = struct.unpack_from('<i', data, at + 8)
        payload = data[at + 12:at + 12 + length]
        print('%d %d %s' % (run_time, length, payload.hex()))


def trend(path, fmt):
    data = open(path, 'rb').read()
    size = 8 + sum(4 if c == 'f' else 2 for c in fmt)
    if len(data) % size:
        print('ERROR size %d is no multiple of %d' % (len(data), size))
        return
    for at in range(0, len(data), size):
        (stamp,) = struct.unpack_from('>q', data, at)
        values, pos = [], at + 8
        for c in fmt:
            if c == 'f':
                values.append(struct.unpack_from('>f', data, pos)[0])
                pos += 4
            else:
                values.append(struct.unpack_from('>h', data, pos)[0])
                pos += 2
        print(' '.join([str(stamp)] + ['%g' % v for v in values]))


def qtl(path):
    data = open(path, 'rb').read()
    start, count = struct.unpack_from('<qq', data, 0)
    stamps = [struct.unpack_from('<q', data, 16 + 8 * i)[0] for i in range((len(data) - 16) // 8)]
    rising = all(a <= b for a, b in zip(stamps, stamps[1:]))
    print('%d %d %d %d %s' % (len(data), start, count, len(stamps), 'rising' if rising else 'not-rising'))


def cycle_csv(path, last_ms):
    with open(path, newline='') as f:
        rows = list(csv.reader(f, delimiter=';'))
    if not rows or rows[0] != ['DateTime', 'Duration']:
        print('ERROR header %r' % (rows[:1],))
        return
    durations = [int(r[1]) for r in rows[1:]]
    total = sum(durations)
    first = last_ms - total // 1000
    before = 0
    for row, duration in zip(rows[1:], durations):
        at = first + before // 1000
        expected = datetime.datetime.fromtimestamp(at // 1000).strftime('%d.%m.%Y %H:%M:%S')
        if row[0] != expected:
            print('ERROR time %s, expected %s' % (row[0], expected))
            return
        before += duration
    print('%d %d' % (len(durations), total))


if __name__ == '__main__':
    command = sys.argv[1]
    if command == 'ring':
        ring(sys.argv[2])
    elif command == 'trend':
        trend(sys.argv[2], sys.argv[3])
    elif command == 'qtl':
        qtl(sys.argv[2])
    elif command == 'csv':
        cycle_csv(sys.argv[2], int(sys.argv[3]))
