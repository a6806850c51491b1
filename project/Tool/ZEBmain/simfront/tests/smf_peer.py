#!/usr/bin/python3
"""A second reader and writer of front-panel files, made with PyQt5.

    smf_peer.py read FILE            prints the file's fields as JSON
    smf_peer.py write FILE MAIN MASK writes a file with two regions

The reader takes the records apart field by field with the raw stream
operations, so that it checks the byte layout rather than trusting Qt's
own operators for the compound types.
"""

import json
import os
import sys

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

from PyQt5.QtCore import QByteArray, QDataStream, QFile, QIODevice, QRect
from PyQt5.QtGui import QColor, QImage, QRegion


def stream_on(file):
    stream = QDataStream(file)
    stream.setVersion(QDataStream.Qt_4_8)
    stream.setByteOrder(QDataStream.BigEndian)
    return stream


def read_bytes(stream):
    data = QByteArray()
    stream >> data
    return data


def image_size(data):
    image = QImage.fromData(data, "PNG")
    return None if image.isNull() else [image.width(), image.height()]


def read_rect(stream):
    left, top, right, bottom = (stream.readInt32() for _ in range(4))
    return [left, top, right - left + 1, bottom - top + 1]


def read_region(stream):
    size = stream.readUInt32()
    if size == 0:
        return {"size": 0, "rects": []}
    kind = stream.readInt32()
    count = stream.readUInt32()
    rects = [read_rect(stream) for _ in range(count)]
    return {"size": size, "kind": kind, "rects": rects}


def read(path):
    file = QFile(path)
    if not file.open(QIODevice.ReadOnly):
        sys.exit("cannot open " + path)
    stream = stream_on(file)
    out = {"magic": [stream.readInt8() for _ in range(4)], "savedAt": stream.readInt64()}
    out["main"] = image_size(read_bytes(stream))
    out["mask"] = image_size(read_bytes(stream))
    count = stream.readInt32()
    out["count"] = count
    out["columns"] = stream.readInt32()
    records = []
    for _ in range(count):
        record = {"region": read_region(stream)}
        record["checked"] = stream.readBool()
        record["element"] = image_size(read_bytes(stream))
        record["rect"] = read_rect(stream)
        spec = stream.readInt8()
        alpha, red, green, blue, pad = (stream.readUInt16() for _ in range(5))
        record["color"] = {"spec": spec, "alpha": alpha, "red": red, "green": green,
                           "blue": blue, "pad": pad}
        record["type"] = stream.readInt32()
        record["modifier"] = stream.readQString()
        record["key"] = stream.readInt32()
        record["name"] = stream.readQString()
        records.append(record)
    out["records"] = records
    out["status"] = stream.status()
    out["atEnd"] = stream.atEnd()
    print(json.dumps(out))


def png(image):
    data = QByteArray()
    from PyQt5.QtCore import QBuffer
    buffer = QBuffer(data)
    buffer.open(QIODevice.WriteOnly)
    image.save(buffer, "PNG")
    buffer.close()
    return data


def write(path, main_path, mask_path):
    main, mask = QImage(main_path), QImage(mask_path)
    file = QFile(path)
    if not file.open(QIODevice.WriteOnly | QIODevice.Truncate):
        sys.exit("cannot write " + path)
    stream = stream_on(file)
    for byte in (83, 77, 70, 1):
        stream.writeInt8(byte)
    stream.writeInt64(1700000000000)
    stream << png(main)
    stream << png(mask)
    regions = [
        # region, rect, mask colour, type, modifier, key, name
        (QRegion(QRect(2, 2, 6, 4)), QRect(2, 2, 6, 4), QColor(64, 0, 0), 0,
         "0.7,0.7,0.7", 0, "Display"),
        (QRegion(QRect(10, 2, 3, 8)).united(QRect(13, 7, 5, 3)), QRect(10, 2, 8, 8),
         QColor(80, 0, 0), 1, "0.5,0.5,0.5", 0x01000012, "KeyLeft"),
    ]
    stream.writeInt32(len(regions))
    stream.writeInt32(9)
    for region, rect, color, kind, modifier, key, name in regions:
        stream << region
        stream.writeBool(False)
        stream << png(main.copy(rect))
        stream << rect
        stream << color
        stream.writeInt32(kind)
        stream.writeQString(modifier)
        stream.writeInt32(key)
        stream.writeQString(name)
    ok = stream.status() == QDataStream.Ok
    file.close()
    sys.exit(0 if ok else 1)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "read":
        read(sys.argv[2])
    elif len(sys.argv) == 5 and sys.argv[1] == "write":
        write(*sys.argv[2:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
