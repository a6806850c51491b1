#!/usr/bin/python3
"""Runs checkpages.py on damaged copies of the help sources: each damage
must be reported by a line naming the damaged file.

    checkpages_damaged.py <blocks/help source folder> <catalog build folder> <plug-in folder>"""

import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def edit(path, old, new):
    with open(path, "rb") as f:
        data = f.read()
    assert old in data, (path, old)
    with open(path, "wb") as f:
        f.write(data.replace(old, new, 1))


def prepend(path, data):
    with open(path, "rb") as f:
        rest = f.read()
    with open(path, "wb") as f:
        f.write(data + rest)


def empty_body(path):
    with open(path, "rb") as f:
        data = f.read()
    start = data.index(b"<body>") + len(b"<body>")
    end = data.rindex(b"</body>")
    with open(path, "wb") as f:
        f.write(data[:start] + b"<br>" + data[end:])


def truncate(path, size):
    with open(path, "r+b") as f:
        f.truncate(size)


# (case, damage, file that must be named, words of the fault)
CASES = [
    ("script", lambda r: edit(r + "/Comm/de/DREAD.de.html", b"</head>", b"<script>x()</script></head>"),
     "Comm/de/DREAD.de.html", "<script>"),
    ("linked style sheet", lambda r: edit(r + "/Comm/en/DREAD.en.html", b"</head>", b'<link rel="stylesheet" href="a.css"></head>'),
     "Comm/en/DREAD.en.html", "<link>"),
    ("frame", lambda r: edit(r + "/Device/de/LED.de.html", b"<body>", b'<body><iframe src="x"></iframe>'),
     "Device/de/LED.de.html", "<iframe>"),
    ("byte-order mark", lambda r: prepend(r + "/Device/en/LED.en.html", b"\xef\xbb\xbf"),
     "Device/en/LED.en.html", "byte-order mark"),
    ("not UTF-8", lambda r: edit(r + "/Device/de/KEY.de.html", b"<body>", b"<body>\xff\xfe"),
     "Device/de/KEY.de.html", "not UTF-8"),
    ("second meta", lambda r: edit(r + "/Extra/de/CONST.de.html", b"</head>", b'<meta name="x" content="y"></head>'),
     "Extra/de/CONST.de.html", "meta elements"),
    ("other style rule", lambda r: edit(r + "/Extra/en/CONST.en.html", b"sans-serif;", b"serif;"),
     "Extra/en/CONST.en.html", "style elements"),
    ("strict TANK made transitional", lambda r: edit(r + "/Extra/de/TANK.de.html", b"HTML 4.01//EN", b"HTML 4.01 Transitional//EN"),
     "Extra/de/TANK.de.html", "document type"),
    ("title without block", lambda r: edit(r + "/Contru/de/PWM.de.html", b"<title>PWM", b"<title>X"),
     "Contru/de/PWM.de.html", "title"),
    ("picture by path", lambda r: edit(r + "/Comm/de/PORT_ETH.de.html", b'src="Example-PORT_ETH.PNG"', b'src="../Example-PORT_ETH.PNG"'),
     "Comm/de/PORT_ETH.de.html", "not found"),
    ("link out of the page", lambda r: edit(r + "/Prog/en/PROG2.en.html", b'href="PROG1.en.html#', b'href="PROG3.en.html#'),
     "Prog/en/PROG2.en.html", "leaves the page"),
    ("dangling anchor", lambda r: edit(r + "/Prog/en/PROG2.en.html", b"#mozTocId480421", b"#mozTocId999"),
     "Prog/en/PROG2.en.html", "anchor"),
    ("placeholder with text", lambda r: edit(r + "/Device/de/SYSTEM.de.html", b"<br>", b"<p>Text</p>"),
     "Device/de/SYSTEM.de.html", "not a placeholder"),
    ("page emptied", lambda r: empty_body(r + "/Device/de/CLOCK.de.html"),
     "Device/de/CLOCK.de.html", "placeholder"),
    ("page missing", lambda r: os.remove(r + "/ParvoSystem/de/ZK4401_0_4.de.html"),
     "ParvoSystem/de", "differ from the blocks"),
    ("page of no block", lambda r: shutil.copy(r + "/Comm/de/DREAD.de.html", r + "/Comm/de/DREAD2.de.html"),
     "Comm/de", "differ from the blocks"),
    ("page name case", lambda r: os.rename(r + "/Comm/en/DREAD.en.html", r + "/Comm/en/dread.en.html"),
     "Comm/en", "differ from the blocks"),
    ("picture missing", lambda r: os.remove(r + "/Contru/pictures/C2-SpBoost.PNG"),
     "Contru/de", "pictures differ"),
    ("picture not PNG", lambda r: truncate(r + "/Extra/pictures/TREND.png", 20),
     "Extra/pictures/TREND.png", "pngcheck"),
    ("table of contents missing", lambda r: edit(r + "/Contru/en/CONTRU.en.html", b'id="mozToc"', b'id="toc"'),
     "Contru/en/CONTRU.en.html", "table of contents"),
]


def main():
    source, catalogs, plugins = sys.argv[1:4]
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        for name, damage, where, words in CASES:
            root = os.path.join(work, name.replace(" ", "_"))
            shutil.copytree(source, root, ignore=shutil.ignore_patterns("__pycache__"))
            damage(root)
            result = subprocess.run([sys.executable, os.path.join(root, "tests", "checkpages.py"), root, catalogs, plugins],
                                    capture_output=True, text=True)
            lines = [line for line in result.stdout.splitlines() if where in line and words in line]
            if result.returncode != 1 or not lines:
                failures += 1
                print("%s: not reported as '%s ... %s'\n%s" % (name, where, words, result.stdout + result.stderr))
            shutil.rmtree(root)
    print("%d of %d damages missed" % (failures, len(CASES)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
