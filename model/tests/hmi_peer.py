#!/usr/bin/env python3
"""Reads the HMI part of a project file apart from Qt: one line per screen,
element and picture, with each item's key and whether it carries an aux
value. Checks that uuids are braced 38-character texts and that each picture
is a PNG file of the size it is stored with. Exit 1 with the reason when a
check fails."""

import base64
import binascii
import io
import re
import sys
import xml.etree.ElementTree as ET

from PIL import Image

UUID = re.compile(r'^\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\}$')


def fail(reason):
    print(reason, file=sys.stderr)
    sys.exit(1)


def items(element):
    keys = []
    for item in element.findall('item'):
        key = item.get('key')
        if not key:
            fail('item without key')
        keys.append(key + ('+aux' if 'aux' in item.attrib else ''))
    return ','.join(keys)


def uuid(element):
    text = element.get('uuid', '')
    if len(text) != 38 or not UUID.match(text):
        fail('bad uuid %r' % text)
    return text


def main(path):
    root = ET.parse(path).getroot()
    lines = []
    hmi = root.find('hmi')
    if hmi is not None:
        settings = hmi.find('settings')
        if settings is not None:
            lines.append('settings ' + items(settings))
        for screen in hmi.findall('screen'):
            uuid(screen)
            lines.append('screen start=%s %s' % (screen.get('start'), items(screen)))
            for element in screen.findall('element'):
                uuid(element)
                lines.append('element %s %s' % (element.get('type'), items(element)))
    pictures = root.find('pictures')
    if pictures is not None:
        for picture in pictures.findall('picture'):
            try:
                data = base64.b64decode(picture.text or '', validate=True)
            except binascii.Error as error:
                fail('picture %s: %s' % (picture.get('key'), error))
            image = Image.open(io.BytesIO(data))
            size = (int(picture.get('width')), int(picture.get('height')))
            if image.format != 'PNG' or image.size != size:
                fail('picture %s: %s %s, stored as %s' % (picture.get('key'), image.format, image.size, size))
            lines.append('picture %s %dx%d' % (picture.get('key'), size[0], size[1]))
    print('\n'.join(lines))


if __name__ == '__main__':
    main(sys.argv[1])
