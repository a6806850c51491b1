#!/usr/bin/env python3
"""Peer of the display's text tests.

  texts_peer.py get FILE GROUP KEY        the value, or <none>
  texts_peer.py set FILE GROUP KEY VALUE  writes the value into the file
  texts_peer.py checkts FILE      every message of a Qt catalogue has a
                                  source and a finished, non-empty translation
  texts_peer.py covers FILE LUPDATE DIR...
                                  every text that lupdate finds in the .cpp/.h
                                  files of the folders has a finished
                                  translation in the catalogue
"""
import configparser
import glob
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET


def settings(path):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(path, encoding='utf-8')
    return parser


def get(path, group, key):
    parser = settings(path)
    print(parser.get(group, key, fallback='<none>'))


def put(path, group, key, value):
    parser = settings(path)
    if not parser.has_section(group):
        parser.add_section(group)
    parser.set(group, key, value)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='utf-8') as f:
        parser.write(f)


def checkts(path):
    faults = []
    messages = 0
    for context in ET.parse(path).getroot().iter('context'):
        name = context.findtext('name')
        for message in context.iter('message'):
            messages += 1
            source = message.findtext('source') or ''
            translation = message.find('translation')
            where = '%s "%s"' % (name, source)
            if not source:
                faults.append('%s: empty source' % where)
            if translation is None or not (translation.text or '').strip():
                faults.append('%s: no translation' % where)
            elif translation.get('type') in ('unfinished', 'obsolete', 'vanished'):
                faults.append('%s: translation %s' % (where, translation.get('type')))
    for fault in faults:
        print(fault)
    print('%d messages' % messages)
    return 1 if faults or not messages else 0


def messages_of(path):
    found = {}
    for context in ET.parse(path).getroot().iter('context'):
        name = context.findtext('name')
        for message in context.iter('message'):
            translation = message.find('translation')
            text = '' if translation is None else (translation.text or '').strip()
            if translation is not None and translation.get('type') in ('unfinished', 'obsolete', 'vanished'):
                text = ''
            found[(name, message.findtext('source') or '')] = text
    return found


def covers(path, lupdate, folders):
    sources = []
    for folder in folders:
        sources += sorted(glob.glob(os.path.join(folder, '*.cpp')) + glob.glob(os.path.join(folder, '*.h')))
    with tempfile.TemporaryDirectory() as tmp:
        extracted = os.path.join(tmp, 'code.ts')
        subprocess.run([lupdate, '-silent', '-locations', 'none', *sources, '-ts', extracted],
                       check=True, stdout=subprocess.DEVNULL)
        wanted = messages_of(extracted)
    catalogue = messages_of(path)
    faults = ['%s "%s": no English text' % key for key in sorted(wanted) if not catalogue.get(key)]
    for fault in faults:
        print(fault)
    print('%d texts in the code' % len(wanted))
    return 1 if faults or not wanted else 0


if __name__ == '__main__':
    command = sys.argv[1]
    if command == 'get':
        get(*sys.argv[2:5])
    elif command == 'set':
        put(*sys.argv[2:6])
    elif command == 'checkts':
        sys.exit(checkts(sys.argv[2]))
    elif command == 'covers':
        sys.exit(covers(sys.argv[2], sys.argv[3], sys.argv[4:]))
    else:
        sys.exit('unknown command ' + command)
