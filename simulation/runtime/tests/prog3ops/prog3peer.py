#!/usr/bin/env python3
"""Independent peer of the channel-model store: builds images with struct,
computes structure checksums with zlib.crc32 and decodes images.

  prog3peer.py image SPEC.json OUT    file: prefix bytes, the image, suffix bytes
  prog3peer.py checksum FILE OFFSET   {"p": checksum} of every present program
  prog3peer.py decode FILE OFFSET     headers and segments in chain order
"""
import json
import struct
import sys
import zlib

SIZE = 29568
HEADERS, CHANNELS, SEGMENTS = 8, 328, 768


def hdr(p):
    return HEADERS + 16 * (p - 1)


def chn(c):
    return CHANNELS + 22 * (c - 1)


def seg(s):
    return SEGMENTS + 24 * (s - 1)


def put_segment(image, at, s):
    t = s["type"]
    struct.pack_into("<hBBhH", image, at, s.get("word0", 0), s.get("tracks", 0), t, s.get("pid", 1), 0)
    if t == 7:
        struct.pack_into("<H", image, at + 8, s.get("target", 0))
        struct.pack_into("<H", image, at + 12, s.get("passes", 0))
    else:
        struct.pack_into("<f", image, at + 8, s.get("sp", 0.0))
        if t == 3:
            struct.pack_into("<f", image, at + 12, s.get("gradient", 0.0))
        else:
            struct.pack_into("<i", image, at + 12, s.get("time", 0))
    struct.pack_into("<ff", image, at + 16, s.get("lower", 999999.0), s.get("upper", 999999.0))


def build(spec):
    image = bytearray(SIZE)
    image[0:8] = bytes(range(1, 9))  # not interpreted, but copied
    used_channels, used_segments = set(), set()
    for prog in spec.get("programs", []):
        for ch in prog["channels"]:
            if "slot" in ch:
                used_channels.add(ch["slot"])
            for s in ch["segments"]:
                if "slot" in s:
                    used_segments.add(s["slot"])

    def take(used, limit, wanted):
        if wanted is not None:
            return wanted
        for n in range(1, limit + 1):
            if n not in used:
                used.add(n)
                return n
        raise SystemExit("no free slot")

    for prog in spec.get("programs", []):
        p = prog["p"]
        slots = [take(used_channels, 20, ch.get("slot")) for ch in prog["channels"]]
        struct.pack_into("<hhBBBBBBBBi", image, hdr(p), prog.get("word0", 0), slots[0] if slots else 0,
                         prog.get("cycles", 1), prog.get("followUp", 0), prog.get("sync", 0),
                         prog.get("reset", 0), prog.get("search", 0), prog.get("endAction", 2),
                         prog.get("restartMode", 0), prog.get("byte11", 0), prog.get("restartTime", 600))
        for i, ch in enumerate(prog["channels"]):
            at = chn(slots[i])
            data = bytes.fromhex(ch.get("data", "")) + bytes(18)
            image[at:at + 18] = data[:18]
            segs = [take(used_segments, 1200, s.get("slot")) for s in ch["segments"]]
            struct.pack_into("<hh", image, at + 18, segs[0] if segs else 0,
                             slots[i + 1] if i + 1 < len(slots) else 0)
            for k, s in enumerate(ch["segments"]):
                put_segment(image, seg(segs[k]), s)
                struct.pack_into("<H", image, seg(segs[k]) + 6, segs[k + 1] if k + 1 < len(segs) else 0)
    for poke in spec.get("pokes", []):
        raw = bytes.fromhex(poke["hex"])
        image[poke["at"]:poke["at"] + len(raw)] = raw
    return image


def channel_slots(image, p):
    first = struct.unpack_from("<h", image, hdr(p) + 2)[0]
    slots, c = [], first
    while 1 <= c <= 20 and len(slots) < 20:
        slots.append(c)
        c = struct.unpack_from("<h", image, chn(c) + 20)[0]
    return first, slots


def segment_slots(image, c):
    slots, s = [], struct.unpack_from("<h", image, chn(c) + 18)[0]
    while 1 <= s <= 1200 and len(slots) < 1200:
        slots.append(s)
        s = struct.unpack_from("<H", image, seg(s) + 6)[0]
    return slots


def checksum(image, p):
    first, slots = channel_slots(image, p)
    if first == 0:
        return None
    values = []
    for c in slots:
        digits = bytes((0x30 + image[seg(s) + 3]) & 0xff for s in segment_slots(image, c))
        values.append(zlib.crc32(digits) if digits else 0)
    return zlib.crc32(struct.pack("<%dI" % len(values), *values))


def decode_segment(image, s):
    at = seg(s)
    word0, tracks, t, pid, _ = struct.unpack_from("<hBBhH", image, at)
    out = {"slot": s, "word0": word0, "type": t, "tracks": tracks, "pid": pid,
           "lower": struct.unpack_from("<f", image, at + 16)[0],
           "upper": struct.unpack_from("<f", image, at + 20)[0]}
    if t == 7:
        out["target"] = struct.unpack_from("<H", image, at + 8)[0]
        out["passes"] = struct.unpack_from("<H", image, at + 12)[0]
    else:
        out["sp"] = struct.unpack_from("<f", image, at + 8)[0]
        out["time"] = struct.unpack_from("<i", image, at + 12)[0]
        out["gradient"] = struct.unpack_from("<f", image, at + 12)[0]
    return out


def decode(image):
    programs = {}
    names = ["word0", "first", "cycles", "followUp", "sync", "reset", "search", "endAction", "restartMode",
             "byte11", "restartTime"]
    for p in range(1, 21):
        values = struct.unpack_from("<hhBBBBBBBBi", image, hdr(p))
        if values[1] == 0:
            continue
        prog = dict(zip(names, values))
        prog["channels"] = [[decode_segment(image, s) for s in segment_slots(image, c)]
                            for c in channel_slots(image, p)[1]]
        programs[str(p)] = prog
    return programs


def main():
    command = sys.argv[1]
    if command == "image":
        with open(sys.argv[2]) as f:
            spec = json.load(f)
        with open(sys.argv[3], "wb") as f:
            f.write(bytes([0xA5]) * spec.get("prefix", 0) + build(spec) + bytes([0x5A]) * spec.get("suffix", 0))
        return
    with open(sys.argv[2], "rb") as f:
        data = f.read()
    offset = int(sys.argv[3])
    image = data[offset:offset + SIZE]
    if command == "checksum":
        result = {str(p): checksum(image, p) for p in range(1, 21) if checksum(image, p) is not None}
    else:
        result = decode(image)
    json.dump(result, sys.stdout)


main()
