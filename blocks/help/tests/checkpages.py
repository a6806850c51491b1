#!/usr/bin/python3
"""Checks the help pages and pictures with outside tools.

    checkpages.py <blocks/help source folder> <catalog build folder> <plug-in folder>

xmllint --html parses every page; sqlite3 lists each catalog's blocks, which
must equal the library's pages; pngcheck accepts every picture; nm shows
initHelpLib as the only defined dynamic symbol of every library. Prints one
line per fault, naming the file, and exits 1 when there was any."""

import os
import re
import subprocess
import sys
from html.parser import HTMLParser

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import helpdata  # noqa: E402

DOCTYPE = {
    False: '<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">',
    True: '<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01//EN">',
}
META = {"content": "text/html; charset=UTF-8", "http-equiv": "content-type"}
RULE = "body { font-family: Helvetica,Arial,sans-serif; }"

faults = []


def fault(where, what):
    faults.append("%s: %s" % (where, what))


class Page(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tags, self.metas, self.styles, self.images, self.links, self.anchors = [], [], [], [], [], set()
        self.title, self.in_style, self.in_title, self.ids = "", False, False, set()

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        self.tags.append(tag)
        if tag == "meta":
            self.metas.append(a)
        elif tag == "style":
            self.in_style = True
            self.styles.append("")
        elif tag == "title":
            self.in_title = True
        elif tag == "img":
            self.images.append(a.get("src", ""))
        elif tag == "a":
            if "href" in a:
                self.links.append(a["href"])
            if "name" in a:
                self.anchors.add(a["name"])
        if "id" in a:
            self.ids.add(a["id"])

    def handle_endtag(self, tag):
        if tag == "style":
            self.in_style = False
        elif tag == "title":
            self.in_title = False

    def handle_data(self, data):
        if self.in_style:
            self.styles[-1] += data
        if self.in_title:
            self.title += data


def run(args):
    return subprocess.run(args, capture_output=True, text=True, errors="replace")


def parse(path):
    raw = open(path, "rb").read()
    if raw.startswith(b"\xef\xbb\xbf"):
        fault(path, "byte-order mark")
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as error:
        fault(path, "not UTF-8 (%s)" % error)
        return None, ""
    page = Page()
    page.feed(text)
    return page, text


def check_library(source, name, lang, catalog_dir):
    folder = os.path.join(source, name, lang)
    shared = os.path.join(source, name, "pictures")
    german = os.path.join(source, name, "de")
    files = set(os.listdir(folder)) | set(os.listdir(shared))
    pages = sorted(f for f in files if f.endswith(".html"))
    pictures = sorted(f for f in files if not f.endswith(".html"))
    blocks = [p[:-len(".%s.html" % lang)] for p in pages if p.endswith(".%s.html" % lang)]
    if len(blocks) != len(pages):
        fault(folder, "pages not named <BLOCK>.%s.html" % lang)

    if name == "YfmComm":
        expected = helpdata.YFM_PAGES
    else:
        database = os.path.join(catalog_dir, name, "gen", "Blocks%s.sqlite" % name)
        result = run(["sqlite3", database, "SELECT Name FROM TableFunctionblock"])
        if result.returncode != 0:
            fault(database, result.stderr.strip())
        expected = result.stdout.split()
    if sorted(blocks) != sorted(expected):
        fault(folder, "pages %s differ from the blocks %s" % (sorted(set(blocks) ^ set(expected)), name))
    if sorted(pictures) != sorted(helpdata.pictures(name, lang)):
        fault(folder, "pictures differ: %s" % sorted(set(pictures) ^ set(helpdata.pictures(name, lang))))

    for picture in pictures:
        path = os.path.join(folder, picture)
        if not os.path.exists(path):
            path = os.path.join(shared, picture)
        result = run(["pngcheck", "-q", path])
        if result.returncode != 0:
            fault(path, "pngcheck: %s" % (result.stdout + result.stderr).strip())

    placeholders = helpdata.PLACEHOLDERS.get((name, lang), [])
    for block in blocks:
        path = os.path.join(folder, "%s.%s.html" % (block, lang))
        result = run(["xmllint", "--html", "--noout", path])
        if result.returncode != 0 or result.stderr.strip():
            fault(path, "xmllint: %s" % result.stderr.strip())
        page, text = parse(path)
        if page is None:
            continue
        if text.split("\n", 1)[0] != DOCTYPE[block == "TANK"]:
            fault(path, "first line is not the document type")
        if page.metas != [META]:
            fault(path, "meta elements %s" % page.metas)
        if [s.strip() for s in page.styles] != [RULE]:
            fault(path, "style elements %s" % page.styles)
        if block not in page.title:
            fault(path, "title does not name the block")
        for tag in ("script", "link", "frame", "frameset", "iframe"):
            if tag in page.tags:
                fault(path, "<%s> element" % tag)
        body = re.search(r"<body>(.*)</body>", text, re.S)
        empty = body is not None and body.group(1).strip() == "<br>"
        if empty != (block in placeholders):
            fault(path, "placeholder" if empty else "not a placeholder")
        for src in page.images:
            if "/" in src or ":" in src or src not in files and not os.path.exists(os.path.join(german, src)):
                fault(path, "picture %s not found" % src)
        for href in page.links:
            target, _, anchor = href.partition("#")
            if not anchor:
                fault(path, "link %s is not an anchor" % href)
                continue
            if target == "":
                known = page.anchors
            elif name == "Prog" and block == "PROG2" and target == "PROG1.en.html":
                known = parse(os.path.join(folder, target))[0].anchors
            else:
                fault(path, "link %s leaves the page" % href)
                continue
            if anchor not in known:
                fault(path, "anchor %s missing" % href)
        if block in ("PROG1", "CONTRU", "TANK"):
            if "mozToc" not in page.ids:
                fault(path, "no table of contents")
    return blocks


def check_exports(plugins, name, lang):
    path = os.path.join(plugins, "libBlocks%sHelp.%s.so" % (name, lang))
    result = run(["nm", "-D", "--defined-only", path])
    if result.returncode != 0:
        fault(path, result.stderr.strip())
        return
    symbols = [line.split()[-1] for line in result.stdout.splitlines()
               if line.split()[-2] in ("T", "D", "B", "W", "V", "R")]
    if symbols != ["initHelpLib"]:
        fault(path, "visible symbols %s" % symbols)


def main():
    source, catalogs, plugins = sys.argv[1:4]
    for name, languages in helpdata.LANGUAGES.items():
        sets = [sorted(check_library(source, name, lang, catalogs)) for lang in languages]
        if any(s != sets[0] for s in sets):
            fault(name, "the languages hold different pages")
        for lang in languages:
            check_exports(plugins, name, lang)
    for line in faults:
        print(line)
    print("%d faults" % len(faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
