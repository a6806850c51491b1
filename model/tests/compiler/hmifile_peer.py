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
             "settings": {"pw1": "0", ..., "pwVersion": 0, "pwTimeout": 5},
             "menu": {"screens": [name], "instances": [{"name", "type", "parameters": bool}],
                      "deviceScreenTypes": [t], "tree": [{"text", "children": [...]} or
                      {"text", "type": 1|2|4, "instance": n, "index": k}],
                      "languages": [[name, text, number, flag]], "english": bool,
                      "programs": [name]}  (optional)}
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

        self.english = {}
        self.keys = {}

    def text(self, value, english=b''):
        data = value.split('\t', 1)[0].encode('utf-8')
        key = (data, english)
        if key not in self.keys:
            self.keys[key] = self.unshared(data)
            if english:
                self.english[self.keys[key]] = english
        return self.keys[key]

    def unshared(self, data):
        self.texts.append(data)
        return len(self.texts) - 1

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


TITLES = {'main': ('Hauptmenü', 'Main menu'), 'language': ('Sprache', 'Language'),
          'parameter': ('Parameter', 'Parameter'), 'user': ('Anwenderparameter', 'User parameter'),
          'screens': ('Bedienseiten', 'Operating screens')}
NODE, COMMAND, BLOCK, SCREEN = 8, 6, 7, 9
FLAGS = {'de': 'Germany', 'gb': 'UnitedKingdom', 'en': 'UnitedKingdom'}


def menu_entries(tables, menu):
    """The menu table: pages of a header and rows; Node rows link to pages
    by their number in `pages` until laid out."""
    def title(key):
        german, english = TITLES[key]
        return (german, english.encode('utf-8'))

    pages = [[title('main'), []], [title('screens'), []], [title('parameter'), []], [title('language'), []]]
    pages[0][1] = [(NODE, 0, ('page', 3), title('language')), (NODE, 0, ('page', 2), title('parameter')),
                   (NODE, 0, None, title('user')), (NODE, 0, ('page', 1), title('screens'))]
    for n, name in enumerate(menu['screens']):
        pages[1][1].append((SCREEN, n + 1, 700, (name, b'')))
    for n, instance in enumerate(menu['instances']):
        if instance['type'] in menu['deviceScreenTypes']:
            pages[1][1].append((SCREEN, n + 1, instance['type'], (instance['name'], b'')))
        if instance['parameters']:
            pages[2][1].append((BLOCK, n + 1, 0, (instance['name'], b'')))
    pages[1][1].append((NODE, 0, ('page', 0), title('main')))
    for name, text, number, flag in menu['languages']:
        key = (ord(name[0]) << 8 | ord(name[1])) if len(name) == 2 else 0
        pages[3][1].append((COMMAND, key, 2, (text, b'')))

    def level(head, children):
        pages.append([head, []])
        number = len(pages) - 1
        for child in children:
            if 'children' in child:
                sub = level((child['text'], b''), child['children'])
                pages[number][1].append((NODE, 0, ('page', sub), (child['text'], b'')))
            else:
                pages[number][1].append((child['type'], child['instance'], child['index'], (child['text'], b'')))
        return number

    user = level(title('user'), menu['tree'])
    pages[0][1][2] = (NODE, 0, ('page', user), title('user'))
    start = []
    total = 0
    for page in pages:
        start.append(total)
        total += 1 + len(page[1])
    entries = []
    for head, rows in pages:
        entries.append([NODE, 0, len(rows), tables.text(*head)])
        for kind, key, link, text in rows:
            if isinstance(link, tuple):
                link = start[link[1]]
            entries.append([kind, key, link, tables.text(*text)])
    languages = menu['languages']
    tables.unshared('\t@@HmiLanguageMenuBegin@@\t'.encode())
    tables.unshared((languages[0][0] + '\t' + ('english' if menu['english'] else '')).encode())
    for name, text, number, flag in languages:
        tables.unshared('\t'.join([name, text, str(number), FLAGS.get(flag, flag)]).encode())
    tables.unshared('\t@@HmiLanguageMenuEnd@@\t'.encode())
    if menu.get('programs'):
        tables.unshared(b'---')
        for name in menu['programs']:
            tables.unshared(name.encode())
    return entries, max(2, max(row[2] for row in languages) + 1)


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
    rows = 2
    if 'menu' in spec:
        menu, rows = menu_entries(tables, spec['menu'])
        records.append({'tag': 6202, 'words': [len(menu)]})
        for index, entry in enumerate(menu):
            records.append({'tag': 6203, 'words': [index] + entry})
    if tables.texts:
        pool = sum(len(t) + 1 for t in tables.texts if t) + sum(len(t) + 1 for t in tables.english.values())
        if pool & 0xFFFF >= 0x8000:
            pool = (pool | 0xFFFF) + 1
        records.append({'tag': 6204, 'words': [rows, len(tables.texts), pool >> 16, pool & 0xFFFF]})
        for index, text in enumerate(tables.texts):
            if text:
                records.append({'tag': 6205, 'language': 0, 'index': index, 'text': text.decode('utf-8')})
        for index in sorted(tables.english):
            records.append({'tag': 6205, 'language': 1, 'index': index, 'text': tables.english[index].decode('utf-8')})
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
