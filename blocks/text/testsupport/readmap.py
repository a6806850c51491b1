#!/usr/bin/python3
"""Prints a description map (.dat) as JSON, read as the tool's readers do:
qUncompress, then one QVariantMap from a QDataStream at version Qt 4.8."""
import json
import sys

from PyQt5.QtCore import QByteArray, QDataStream, QIODevice, qUncompress


def main():
    with open(sys.argv[1], 'rb') as f:
        raw = qUncompress(QByteArray(f.read()))
    if raw.isEmpty():
        sys.exit('map does not expand')
    stream = QDataStream(raw, QIODevice.ReadOnly)
    stream.setVersion(QDataStream.Qt_4_8)
    result = stream.readQVariantMap()
    if stream.status() != QDataStream.Ok or not stream.atEnd():
        sys.exit('map is not one QVariantMap')
    json.dump(result, sys.stdout, ensure_ascii=False, sort_keys=True)


if __name__ == '__main__':
    main()
