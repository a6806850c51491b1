#!/usr/bin/env python3
"""Independent writer of the display's HMI file from the screens' text form,
for the HMI compiler's tests. It takes the row tables of the display's
controls as the test read them from the control library, and builds the
records with the display tests' own record writer (hmi_peer.stream).

  hmifile_peer.py SPEC.json HMI_PEER_DIR
      SPEC: {"rows": {"703": [row types from row 2], ...},
             "screens": [{"background": "#aarrggbb", "picture": key,
                          "elements": [{"type": t, "lines": [...]}]}],
             "start": screen index, "links": {aux: [instance, code]},
             "targets": {aux: [kind, target]},
             "settings": {"pw1": "0", ..., "pwVersion": 0, "pwTimeout": 5}}
prints the plain HMI file as hex, then one line per picture key in number
order.
"""
import json
import struct
import sys

HEADER, ENUM, INT, SHORT, LONG, FLOAT, STRING, STRINGLIST, COLOR, FONT, IMAGE, \
    AINPUT, DINPUT, AOUTPUT, DOUTPUT, SCREENOUTPUT = range(16)
KIND = {ENUM: 'S:', SHORT: 'S:', LONG: 'S:', STRINGLIST: 'S:', STRING: 'T:', FONT: 'T:',
        COLOR: 'C:', FLOAT: 'F:', IMAGE: 'P:', AINPUT: 'V:', DINPUT: 'V:', AOUTPUT: 'V:',
        DOUTPUT: 'V:', SCREENOUTPUT: 'H:'}


class Tables:
    def __init__(self, spec):
        self.spec = spec
        self.texts = []
        self.pictures = []

    def text(self, value):
        data = value.split('\t', 1)[0].encode('utf-8')
        if data not in self.texts:
            self.texts.append(data)
        return self.texts.index(data)

    def picture(self, key):
        if not key:
            return 0
        if key not in self.pictures:
            self.pictures.append(key)
        return self.pictures.index(key) + 1


def color(text):
    assert len(text) == 9 and text[0] == '#', text
    argb = int(text[1:], 16)
    return [argb >> 16, argb & 0xFFFF]


def number(text):
    try:
        return float(text)
    except ValueError:
        return float(text.replace('.', '').replace(',', '.'))


def element_values(tables, element):
    rows = tables.spec['rows'][str(element['type'])]
    lines = list(element['lines'])
    words = []
    for row in rows:
        if row in (HEADER, INT):
            continue
        line = lines.pop(0)
        assert line.startswith(KIND[row]), (row, line)
        value = line[2:]
        if row in (ENUM, SHORT):
            words.append(int(value))
        elif row == LONG:
            n = int(value) & 0xFFFFFFFF
            words += [n >> 16, n & 0xFFFF]
        elif row == FLOAT:
            bits = struct.unpack('<I', struct.pack('<f', number(value)))[0]
            words += [bits & 0xFFFF, bits >> 16]
        elif row in (STRING, FONT):
            words.append(tables.text(value))
        elif row == STRINGLIST:
            count = int(value)
            words.append(count)
            for _ in range(count):
                words.append(tables.text(lines.pop(0)[2:]))
        elif row == COLOR:
            words += color(value)
        elif row == IMAGE:
            words.append(tables.picture(value))
        elif row == SCREENOUTPUT:
            words += tables.spec['targets'].get(value, [-1, -1])
        else:
            words += tables.spec['links'].get(value, [-1, -1])
    assert not lines, lines
    return words


def main(argv):
    with open(argv[1]) as f:
        spec = json.load(f)
    sys.path.insert(0, argv[2])
    import hmi_peer
    tables = Tables(spec)
    entries = []
    for screen in spec['screens']:
        header = color(screen['background']) + [tables.picture(screen.get('picture', ''))]
        elements = [(e['type'], element_values(tables, e)) for e in screen['elements']
                    if str(e['type']) in spec['rows']]
        entries.append((700, len(elements), header))
        entries += [(t, 2 * len(v), v) for t, v in elements]
    settings = spec['settings']
    codes = [int(settings['pw%d' % level] or 0) for level in range(1, 8)]
    system = []
    for code in codes[3:]:
        system += [code >> 16, code & 0xFFFF]
    system += [int(settings['pwVersion']), int(settings['pwTimeout'])]
    if spec['screens'] and any(system):
        entries += [(700, 1, [0, 0, 0]), (799, 20, system)]

    records = [{'tag': 6201}]
    if tables.texts:
        pool = sum(len(t) + 1 for t in tables.texts if t)
        if pool & 0xFFFF >= 0x8000:
            pool = (pool | 0xFFFF) + 1
        records.append({'tag': 6204, 'words': [2, len(tables.texts), pool >> 16, pool & 0xFFFF]})
        for index, text in enumerate(tables.texts):
            if text:
                records.append({'tag': 6205, 'language': 0, 'index': index, 'text': text.decode('utf-8')})
    if entries:
        table = [len(entries), spec['start']]
        for code in codes[:3]:
            table += [code >> 16, code & 0xFFFF]
        records.append({'tag': 6206, 'words': table})
        for index, (kind, size, _) in enumerate(entries):
            records.append({'tag': 6207, 'words': [index, kind, size]})
        records.append({'tag': 6208})
        for index, (_, _, values) in enumerate(entries):
            records.append({'tag': 6209, 'words': [index, 0] + values})
    records.append({'tag': 6299})
    print(hmi_peer.stream(records).hex())
    for key in tables.pictures:
        print(key)


if __name__ == '__main__':
    main(sys.argv)
