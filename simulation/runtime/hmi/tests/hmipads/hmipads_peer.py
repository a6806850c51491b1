#!/usr/bin/env python3
"""Independent answers for the display's value texts and pads.

printf: reads a JSON list of [prepared text, value, comma] from stdin and
prints a JSON list of the texts a C printf would give for each conversion
of the prepared text with the value, ties of the fixed form rounded away
from zero on the value's exact binary value (decimal ROUND_HALF_UP), the
dots of printed numbers written as commas when comma is true.
today: prints this year, month and day.
date D M Y: prints 1 when that is a valid date, else 0.
"""
import datetime
import decimal
import json
import re
import sys

CONVERSION = re.compile(r"%%|%([-0]*)([1-9][0-9]?)?(?:\.([0-9]{0,2}))?([fFeEgG])")


def fixed(value, flags, width, precision):
    decimal.getcontext().prec = 400
    exact = decimal.Decimal(value)
    quantum = decimal.Decimal(1).scaleb(-precision)
    text = format(exact.quantize(quantum, rounding=decimal.ROUND_HALF_UP), "f")
    if width and len(text) < width:
        if "-" in flags:
            text = text.ljust(width)
        elif "0" in flags:
            sign = text[0] if text[0] == "-" else ""
            text = sign + text[len(sign):].rjust(width - len(sign), "0")
        else:
            text = text.rjust(width)
    return text


def printf(prepared, value, comma):
    def one(match):
        if match.group(0) == "%%":
            return "%"
        flags, width, precision, kind = match.groups()
        width = int(width) if width else 0
        if precision is None:
            precision = 6
        else:
            precision = int(precision or "0")
        if kind in "fF":
            text = fixed(value, flags, width, precision)
        else:
            text = ("%" + flags + (str(width) if width else "") + "." + str(precision) + kind) % value
        return text.replace(".", ",") if comma else text
    out = []
    pos = 0
    for match in CONVERSION.finditer(prepared):
        out.append(prepared[pos:match.start()])
        out.append(one(match))
        pos = match.end()
    out.append(prepared[pos:])
    return "".join(out)


def main():
    command = sys.argv[1]
    if command == "printf":
        cases = json.load(sys.stdin)
        print(json.dumps([printf(text, float(value), comma) for text, value, comma in cases]))
    elif command == "today":
        today = datetime.date.today()
        print(today.year, today.month, today.day)
    elif command == "date":
        try:
            datetime.date(int(sys.argv[4]), int(sys.argv[3]), int(sys.argv[2]))
            print(1)
        except ValueError:
            print(0)
    else:
        sys.exit(2)


if __name__ == "__main__":
    main()
