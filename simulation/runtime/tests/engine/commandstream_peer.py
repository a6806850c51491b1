#!/usr/bin/env python3
"""Command streams, register-map set-ups and the answers expected from them,
written from readable tables with struct alone (independent of the engine's
encoder and decoder). Prints one JSON object per line.

Fixture: EngineValues (loaded first, library index 0), type VALUES 920."""
import json
import struct
import sys

# Parameter indexes and defaults of VALUES.
MODE, MODE_OFF, LEVEL, WIDE, WIDE_OFF, TOGGLE, SMALL, LIMITED, TINY, BIG, NAME, SECOND = range(12)


def u16(v):
    return struct.pack('>H', v & 0xffff)


def i16(v):
    return struct.pack('>h', v)


def i32(v):
    return struct.pack('>i', v)


def f32(v):
    return struct.pack('>f', v)


def text(s):
    b = s.encode('latin-1')
    return struct.pack('>H', len(b)) + b + (b'\0' if len(b) % 2 else b'')


def raw(op, words, payload=b''):
    return struct.pack('>HH', op, words) + payload


def rec(op, *items):
    payload = b''.join(items)
    assert len(payload) % 2 == 0
    return raw(op, len(payload) // 2, payload)


def read(*groups):
    return rec(6113, *[u16(x) for g in groups for x in g])


BUILD = (rec(6101) + rec(6102, u16(2)) + rec(6103, u16(0), u16(920)) * 2 + rec(6104)
         + rec(6111, u16(920)))
UNTOUCHED = b'\xee' * 8


def entry(map_, index, register, fmt, instance, cls, number):
    return rec(6108, u16(map_), u16(index), u16(register), u16(fmt), i16(instance), u16(cls), u16(number))


MAPS = (b''.join(rec(6107, u16(m), u16(4)) for m in range(4))
        + entry(0, 0, 100, 2, 1, 1, LEVEL + 1)
        + entry(0, 1, 104, 0, 1, 1, SMALL + 1)
        + entry(0, 2, 105, 2, 1, 1, SECOND + 1)  # covers 106 too
        + entry(0, 3, 108, 0, 1, 1, TOGGLE + 1)
        + entry(1, 0, 200, 0, 2, 1, SMALL + 1)
        + entry(2, 0, 200, 0, 2, 1, TINY + 1)
        + entry(2, 1, 300, 2, 2, 1, LEVEL + 1))
RECORDER = (entry(3, 0, 1, 2, 1, 1, LEVEL + 1) + entry(3, 1, 2, 0, 1, 1, SMALL + 1)
            + entry(3, 2, 3, 2, -1, 1, LEVEL + 1))

cases = []


def case(name, stream, result, answer=None, check=None, check_answer=None, **more):
    c = {'name': name, 'stream': stream.hex(), 'result': result}
    if answer is not None:
        c['answer'] = answer.hex()
    if check is not None:
        c['check'] = check.hex()
        c['checkAnswer'] = check_answer.hex()
    for k, v in more.items():
        c[k] = v.hex() if isinstance(v, bytes) else v
    cases.append(c)


small = read((1, 0, SMALL))
level = read((1, 0, LEVEL))
name = read((1, 0, NAME))

# Records that only build.
case('6100 then 6111 selects type 7', rec(6100) + rec(6111, u16(7)), 0, testType=7)
case('build answers nothing', BUILD, 0, UNTOUCHED)
case('6400 of instance 1', BUILD + rec(6400, u16(1)), 0,
     u16(6400) + u16(7) + b''.join(i16(v) for v in (1, 920, 0, 12, 2, 2, 2)))
case('6400 above the count leaves the buffer', BUILD + rec(6400, u16(3)), 0, UNTOUCHED)
case('6400 of the test instance', BUILD + rec(6400, u16(0)), 0, u16(6400) + u16(7) + i16(0) + i16(920))

# Value writes.
case('6110 one float: word count 5', BUILD + rec(6110, u16(1), u16(0), u16(LEVEL), f32(12.5)), 0, UNTOUCHED,
     level, f32(12.5))
assert rec(6110, u16(1), u16(0), u16(LEVEL), f32(1))[2:4] == u16(5)
case('6110 refused value: result 0', BUILD + rec(6110, u16(1), u16(0), u16(LEVEL), f32(1000)), 0, None,
     level, f32(50))
case('6112 refused value: result -1', BUILD + rec(6112, u16(1), u16(0), u16(LEVEL), f32(1000)), -1, None,
     level, f32(50))
case('6112 NaN refused', BUILD + rec(6112, u16(1), u16(0), u16(SMALL), f32(float('nan'))), -1)
case('6112 accepted: 0', BUILD + rec(6112, u16(1), u16(0), u16(SMALL), i16(-7)), 0, None, small, i16(-7))
case('6112 first applied, second refused',
     BUILD + rec(6112, u16(1), u16(0), u16(TOGGLE), i16(1), i16(-7), i16(500)), -1, None,
     read((1, 0, TOGGLE), (1, 0, SMALL), (1, 0, LIMITED)), i16(1) + i16(-7) + i16(0))
case('6110 consecutive values of every item kind',
     BUILD + rec(6110, u16(1), u16(0), u16(LEVEL), f32(99.5), f32(-30000), f32(-32000), i16(-1), i16(-10),
                 i16(-100), i16(-9), i32(-100000), text('abc'), i16(-20000)), 0, None,
     read(*[(1, 0, i) for i in range(LEVEL, SECOND + 1)]),
     f32(99.5) + f32(-30000) + f32(-32000) + i16(1) + i16(-10) + i16(-100) + i16(-9) + i32(-100000)
     + text('abc') + i16(-20000))
case('6110 string of 63 stored', BUILD + rec(6110, u16(1), u16(0), u16(NAME), text('x' * 63)), 0, None,
     name, text('x' * 63))
case('6112 string of 64 refused', BUILD + rec(6112, u16(1), u16(0), u16(NAME), text('x' * 64)), -1, None,
     name, text('unit'))
case('6112 string of 300 cut and refused', BUILD + rec(6112, u16(1), u16(0), u16(NAME), text('y' * 300)), -1,
     None, name, text('unit'))
case('6112 into an input refused', BUILD + rec(6112, u16(1), u16(2), u16(0), f32(1)), -1)
case('6110 on the test instance', BUILD + rec(6110, u16(0), u16(0), u16(SMALL), i16(9)), 0, None,
     read((0, 0, SMALL)), i16(9))

# Damaged records: nothing of the record is written, the stream gives -1.
case('string item longer than its record',
     BUILD + rec(6110, u16(1), u16(0), u16(SMALL), i16(4)) + raw(6110, 6, u16(1) + u16(0) + u16(NAME) + u16(100) + b'abcd'),
     -1, None, read((1, 0, SMALL), (1, 0, NAME)), i16(4) + text('unit'))
case('budget one byte short of a long',
     BUILD + raw(6110, 6, u16(1) + u16(0) + u16(LIMITED) + i16(5) + i16(5) + i16(5)), -1, None,
     read((1, 0, LIMITED), (1, 0, TINY)), i16(0) + i16(1))
case('value past the last index', BUILD + rec(6110, u16(1), u16(0), u16(SECOND), i16(7), i16(7)), -1, None,
     read((1, 0, SECOND)), i16(5))
case('header shorter than three words', BUILD + raw(6110, 2, u16(1) + u16(0)), -1)
case('bad instance', BUILD + rec(6110, u16(9), u16(0), u16(0), i16(1)), -1)
case('bad class', BUILD + rec(6110, u16(1), u16(7), u16(0), i16(1)), -1)
case('cut last record runs the ones before',
     BUILD + rec(6110, u16(1), u16(0), u16(SMALL), i16(4)) + raw(6112, 5, u16(1) + u16(0)), -1, None, small, i16(4))
case('huge word count', BUILD + raw(6110, 0xffff, u16(1) + u16(0) + u16(SMALL) + i16(4)), -1, None, small, i16(3))
case('cut fixed record', BUILD + raw(6400, 1, b'\x00'), -1)
case('cut header', BUILD + b'\x17\xd4\x00', -1)
case('6109 stops at once',
     BUILD + rec(6110, u16(1), u16(0), u16(SMALL), i16(4)) + rec(6109) + rec(6110, u16(1), u16(0), u16(SMALL), i16(5)),
     -1, None, small, i16(4))
case('unknown opcode 0', BUILD + rec(0), -1)
case('fixed records ignore their word count', BUILD + raw(6400, 0, u16(1)), 0,
     u16(6400) + u16(7) + i16(1) + i16(920))

# Reads.
case('6113 float and 16-bit: 6 bytes at 3', BUILD + read((1, 0, LEVEL), (1, 0, SMALL)), 0,
     f32(50) + i16(3) + b'\xee\xee')
case('6113 unknown value keeps the places', BUILD + read((9, 0, 0), (1, 5, 0), (1, 0, BIG)), 0,
     i16(0) + i16(0) + i32(9))
case('6113 string item with pad', BUILD + rec(6110, u16(1), u16(0), u16(NAME), text('abc')) + name, 0,
     text('abc') + b'\xee')
case('6113 byte, enumeration, type 4, variable, output', BUILD + read((1, 0, TINY), (1, 0, MODE), (1, 0, SECOND),
                                                             (1, 1, 0), (1, 3, 1)), 0,
     i16(1) + i16(1) + i16(5) + f32(0) + i16(0))
case('6113 of 400 floats fits', BUILD + read(*[(1, 0, LEVEL)] * 400), 0, f32(50) * 400)
case('6113 of 600 floats does not fit', BUILD + read(*[(1, 0, LEVEL)] * 600), 0, UNTOUCHED)
case('6113 a later answer overwrites from 3', BUILD + read((1, 0, LEVEL)) + read((1, 0, SMALL)), 0,
     i16(3) + f32(50)[2:] + b'\xee')

# Descriptions.
case('6401 three values', BUILD + rec(6401, u16(1), u16(1), u16(0), u16(3)), 0,
     u16(6401) + u16(26) + i16(0)
     + bytes([4 << 3, 3]) + u16(1) + i16(1) + i16(101)
     + bytes([4 << 3 | 2, 2]) + u16(2) + i16(2) + i16(200)
     + bytes([1 << 3, 2]) + u16(3) + f32(50))
case('6401 string, long, hidden, read-only', BUILD + rec(6401, u16(1), u16(1), u16(LIMITED), u16(5)), 0,
     u16(6401) + u16(42) + i16(0)
     + bytes([2 << 3 | 4, 0]) + u16(8) + i16(0) + i16(0)
     + bytes([2 << 3, 0]) + u16(9) + i16(1) + i16(0)
     + bytes([3 << 3, 0]) + u16(10) + i32(9)
     + bytes([7 << 3, 0]) + u16(11) + i32(0)
     + bytes([2 << 3 | 1, 0]) + u16(12) + i16(5) + i16(0))
case('6401 past the last value', BUILD + rec(6401, u16(1), u16(1), u16(10), u16(3)), 0, UNTOUCHED)
case('6401 bad instance', BUILD + rec(6401, u16(7), u16(1), u16(0), u16(30)), 0, UNTOUCHED)
case('6401 count 65535', BUILD + rec(6401, u16(1), u16(1), u16(0), u16(65535)), 0, UNTOUCHED)
case('6401 class 0', BUILD + rec(6401, u16(1), u16(0), u16(0), u16(1)), 0, UNTOUCHED)
case('6402 floats and a 16-bit', BUILD + rec(6402, u16(1), u16(1), u16(LEVEL), u16(2))
     + rec(6402, u16(1), u16(1), u16(SMALL), u16(1)), 0,
     u16(6402) + u16(10) + u16(2) + i32(-10) + i32(10))
case('6402 two floats', BUILD + rec(6402, u16(1), u16(1), u16(LEVEL), u16(2)), 0,
     u16(6402) + u16(20) + u16(1) + f32(0) + f32(100) + u16(1) + f32(-30000) + f32(999999))
case('6402 pins', BUILD + rec(6402, u16(1), u16(4), u16(0), u16(2)), 0,
     u16(6402) + u16(20) + u16(1) + f32(0) + f32(0) + u16(5) + i32(0) + i32(0))
case('6402 count 65535', BUILD + rec(6402, u16(1), u16(1), u16(0), u16(65535)), 0, UNTOUCHED)
case('6403 items', BUILD + rec(6403, u16(1), u16(1), u16(MODE), u16(3)), 0,
     u16(6403) + u16(12) + u16(0) + u16(100) + u16(1) + u16(101) + u16(32767) + u16(102))
case('6403 count above the items', BUILD + rec(6403, u16(1), u16(1), u16(MODE), u16(4)), 0, UNTOUCHED)
case('6403 count 65535', BUILD + rec(6403, u16(1), u16(1), u16(MODE), u16(65535)), 0, UNTOUCHED)
case('6404 the 64 bytes', BUILD + rec(6404, u16(1), u16(1), u16(NAME), u16(0)), 0,
     u16(6404) + u16(64) + b'unit' + b'\0' * 60)
case('6404 bad lookup', BUILD + rec(6404, u16(1), u16(1), u16(40), u16(0)), 0, UNTOUCHED)
case('6405 two words, no header', BUILD + rec(6405), 0, u16(0) + u16(0) + b'\xee' * 4)
case('6406 always 64 bytes', BUILD + rec(6406, u16(1), u16(2), u16(3)), 0, u16(6406) + u16(64) + b'\0' * 64)

# Register maps.
case('float then unmapped', BUILD + MAPS, 0, read=[100, 4], readResult=0, readAnswer=f32(50) + b'\xff' * 4)
case('unmapped first register fails', BUILD + MAPS, 0, read=[99, 3], readResult=1, readAnswer=b'')
case('second half of a float is unmapped', BUILD + MAPS, 0, read=[101, 1], readResult=1, readAnswer=b'')
case('16-bit as register and as float', BUILD + MAPS, 0, read=[104, 5], readResult=0,
     readAnswer=i16(3) + f32(5) + b'\xff\xff' + i16(0))
case('map 1 wins over map 2', BUILD + MAPS, 0, read=[200, 1], readResult=0, readAnswer=i16(3))
case('float at the last requested register', BUILD + MAPS, 0, read=[300, 1], readResult=0, readAnswer=f32(50)[:2])
case('12.5 to a format-2 16-bit stores 12', BUILD + MAPS, 0, None, read((1, 0, SECOND)), i16(12),
     write=[105, (f32(12.5)).hex()])
case('0xFFFF toggles (0, 1)', BUILD + MAPS, 0, None, read((1, 0, TOGGLE)), i16(1), write=[108, 'ffff'])
case('NaN refused through a map', BUILD + MAPS, 0, None, level, f32(50), write=[100, f32(float('nan')).hex()])
case('half a float is not written', BUILD + MAPS, 0, None, read((2, 0, LEVEL)), f32(50), write=[300, '4148'])
case('unmapped registers skipped', BUILD + MAPS, 0, None, small, i16(5),
     write=[103, (u16(1) + u16(5) + u16(0x4148)).hex()])
case('recorder stays off with map 3 empty', BUILD + MAPS + rec(6199), 0, snapshot=b'')
case('recorder snapshot', BUILD + MAPS + RECORDER + rec(6199), 0, snapshot=f32(50) + i16(3) + f32(0))
case('6106 of map 3 stops the recorder', BUILD + MAPS + RECORDER + rec(6199) + rec(6106, u16(3)), 0, snapshot=b'')
case('6106 empties a map', BUILD + MAPS + rec(6106, u16(0)), 0, read=[100, 1], readResult=1, readAnswer=b'')
case('map above 3 and entry past capacity', BUILD + MAPS + entry(4, 0, 400, 0, 1, 1, 1)
     + entry(0, 4, 400, 0, 1, 1, 1) + entry(0, 0, 400, 0, 1, 0, 1), 0, read=[400, 1], readResult=1, readAnswer=b'')

json.dump(cases, sys.stdout)
