#!/usr/bin/env python3
"""Peer of the display's text tests.

  texts_peer.py get FILE GROUP KEY        the value, or <none>
  texts_peer.py set FILE GROUP KEY VALUE  writes the value into the file
  texts_peer.py checkts FILE      every message of a Qt catalogue has a
                                  source and a finished, non-empty translation
"""
import configparser
import os
import sys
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


if __name__ == '__main__':
    command = sys.argv[1]
    if command == 'get':
        get(*sys.argv[2:5])
    elif command == 'set':
        put(*sys.argv[2:6])
    elif command == 'checkts':
        sys.exit(checkts(sys.argv[2]))
    else:
        sys.exit('unknown command ' + command)
