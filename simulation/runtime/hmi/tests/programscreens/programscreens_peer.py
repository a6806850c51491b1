#!/usr/bin/python3
"""Independent figures for the program screens' tests.

  programscreens_peer.py map        register tables of the map cases (JSON)
  programscreens_peer.py durations SECONDS...   the texts of durations (JSON)

The map cases put the program table, a segment block (kind "Sprung",
setpoint and name index) and nothing else into the registers from 40000,
with the addresses worked out here from the register map.
"""

import datetime
import json
import struct
import sys


def words(data):
    return [w for (w,) in struct.iter_unpack(">H", data)]


def segment_address(counts, program, channel, segment):
    g = sum(counts[: program - 1]) + channel - 1
    return 42000 + 900 * g + 15 * (segment - 1)


def map_case(name, counts, program, channel, segment, setpoint, name_index):
    table = struct.pack(">20h", *(counts + [0] * (20 - len(counts))))
    address = segment_address(counts, program, channel, segment)
    block = struct.pack(">hf22xh", 4, setpoint, name_index)
    assert len(block) == 30
    return {
        "name": name,
        "counts": counts,
        "program": program,
        "channel": channel,
        "segment": segment,
        "address": address,
        "setpoint": setpoint,
        "nameIndex": name_index,
        "nameRegister": address + 14,
        "blocks": [[40000, words(table)], [address, words(block)]],
    }


def duration(seconds):
    d = datetime.timedelta(seconds=seconds)
    hours, rest = divmod(d.seconds, 3600)
    minutes, secs = divmod(rest, 60)
    if d.days:
        return "%02dT%02d:%02d:%02d" % (d.days, hours, minutes, secs)
    return "%02d:%02d:%02d" % (hours, minutes, secs)


def main():
    if sys.argv[1:2] == ["map"]:
        print(json.dumps([
            map_case("programs of 2 and 1 channels", [2, 1, 1], 3, 1, 5, 12.5, 31),
            map_case("programs 1, 0, 2", [1, 0, 2], 3, 2, 4, -7.25, 57),
        ]))
    elif sys.argv[1:2] == ["durations"]:
        print(json.dumps({s: duration(int(s)) for s in sys.argv[2:]}))
    else:
        sys.exit("usage: programscreens_peer.py map | durations SECONDS...")


main()
