#!/usr/bin/python3
"""Writes the first version of the block help pages.

    makepages.py <catalog folder> [<Name> ...]

The catalog folder holds Blocks<Name>.sqlite and Blocks<Name>Text_en.ts as
BlocksTextCatalog writes them. The tables of inputs, outputs and parameters
come from there, in the page's language; the prose is ours. The pages are
committed sources: after the first run they are edited by hand, so this
script refuses to overwrite a page that exists unless --force is given."""

import html
import os
import sqlite3
import sys
import xml.etree.ElementTree as ET

import helpdata
import helptexts

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

TRANSITIONAL = '<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">'
STRICT = '<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01//EN">'
META = '<meta content="text/html; charset=UTF-8" http-equiv="content-type">'
STYLE = '<style type="text/css">body { font-family: Helvetica,Arial,sans-serif; }</style>'

WORDS = {
    "de": {"desc": "Funktionsblockbeschreibung", "in": "Eingänge", "out": "Ausgänge",
           "par": "Parameter", "name": "Name", "text": "Bedeutung", "type": "Typ",
           "default": "Vorgabe", "range": "Bereich", "values": "Auswahl",
           "none": "Keine."},
    "en": {"desc": "Function block description", "in": "Inputs", "out": "Outputs",
           "par": "Parameters", "name": "Name", "text": "Meaning", "type": "Type",
           "default": "Default", "range": "Range", "values": "Choices",
           "none": "None."},
}
TYPES = {
    "de": {"bool": "digital", "float": "analog", "enum": "Auswahl", "short": "Zahl",
           "text": "Text", "header": "Überschrift"},
    "en": {"bool": "digital", "float": "analog", "enum": "choice", "short": "number",
           "text": "text", "header": "heading"},
}


class Catalog:
    def __init__(self, folder, name):
        self.name = name
        self.db = sqlite3.connect(os.path.join(folder, "Blocks%s.sqlite" % name))
        self.en_comment = {}
        self.en_plain = {}
        ts = os.path.join(folder, "Blocks%sText_en.ts" % name)
        for message in ET.parse(ts).getroot().iter("message"):
            source = message.findtext("source") or ""
            comment = message.findtext("comment") or ""
            translation = message.find("translation")
            if translation is None or translation.get("type") in ("unfinished", "obsolete"):
                continue
            text = translation.text or ""
            if not text:
                continue
            self.en_comment[(source, comment)] = text
            if not comment:
                self.en_plain[source] = text

    def tr(self, lang, text, comment=""):
        if lang == "de" or text is None:
            return text or ""
        return self.en_comment.get((text, comment)) or self.en_plain.get(text) or text

    def blocks(self):
        return [row[0] for row in self.db.execute("SELECT Name FROM TableFunctionblock ORDER BY Type")]

    def title(self, block, lang):
        row = self.db.execute("SELECT ToolText FROM TableFunctionblock WHERE Name=?", (block,)).fetchone()
        return self.tr(lang, row[0]) if row else block

    def rows(self, block, data_class):
        return self.db.execute(
            "SELECT Name, ToolText, DataType, EnumName, ValueDefault, ValueMin, ValueMax "
            "FROM TableMain WHERE Functionblock=? AND DataClass=? ORDER BY Sort",
            (block, data_class)).fetchall()

    def enum(self, enum_name, lang):
        return [(value, self.tr(lang, text, "enum %s %s=%s" % (enum_name, value, value_name)))
                for value, value_name, text in self.db.execute(
                    "SELECT Value, ValueName, ToolText FROM TableEnum WHERE EnumName=? ORDER BY Value",
                    (enum_name,))]


def esc(text):
    return html.escape(text or "", quote=False)


def table(header, rows):
    out = ['<table border="1" cellpadding="3" cellspacing="0">',
           "<tr>" + "".join("<th>%s</th>" % esc(h) for h in header) + "</tr>"]
    for row in rows:
        out.append("<tr>" + "".join("<td>%s</td>" % cell for cell in row) + "</tr>")
    out.append("</table>")
    return "\n".join(out)


def item_table(cat, block, data_class, lang):
    w = WORDS[lang]
    rows = []
    for name, text, dtype, enum_name, default, vmin, vmax in cat.rows(block, data_class):
        if dtype == "header":
            continue
        shown = esc(cat.tr(lang, text, "%s %s %s" % (data_class, block, name)))
        kind = TYPES[lang].get(dtype, dtype)
        if data_class == "parameter":
            if enum_name:
                choices = cat.enum(enum_name, lang)
                limits = "<br>".join("%s: %s" % (value, esc(label)) for value, label in choices)
                byvalue = {str(value): label for value, label in choices}
                default = byvalue.get(str(default), default)
            elif vmin is not None or vmax is not None:
                limits = "%s … %s" % (esc(vmin or ""), esc(vmax or ""))
            else:
                limits = ""
            rows.append([esc(name), shown, esc(kind), esc(default or ""), limits])
        else:
            rows.append([esc(name), shown, esc(kind)])
    if not rows:
        return "<p>%s</p>" % w["none"]
    if data_class == "parameter":
        return table([w["name"], w["text"], w["type"], w["default"], w["range"]], rows)
    return table([w["name"], w["text"], w["type"]], rows)


def document(lang, block, title, body, strict=False):
    return "\n".join([
        STRICT if strict else TRANSITIONAL,
        "<html>",
        "<head>",
        META,
        STYLE,
        "<title>%s - %s</title>" % (esc(block), esc(title)),
        "</head>",
        "<body>",
        body.strip("\n"),
        "</body>",
        "</html>",
        "",
    ])


def catalog_page(cat, block, lang):
    w = WORDS[lang]
    extra = helptexts.page(cat.name, block, lang)
    parts = ["<h2>%s</h2>" % w["desc"], extra.get("description", "")]
    for key, data_class in (("in", "input"), ("out", "output"), ("par", "parameter")):
        parts.append("<h3>%s</h3>" % w[key])
        parts.append(item_table(cat, block, data_class, lang))
    parts.append(extra.get("sections", ""))
    return document(lang, block, cat.title(block, lang), "\n".join(p for p in parts if p),
                    strict=extra.get("strict", False))


def write(path, text, force):
    if os.path.exists(path) and not force:
        return
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


def main():
    args = [a for a in sys.argv[1:] if a != "--force"]
    force = "--force" in sys.argv
    folder, names = args[0], args[1:] or list(helpdata.LANGUAGES)
    for name in names:
        for lang in helpdata.LANGUAGES[name]:
            out = os.path.join(ROOT, name, lang)
            os.makedirs(out, exist_ok=True)
            placeholders = helpdata.PLACEHOLDERS.get((name, lang), [])
            if name == "YfmComm":
                blocks = helpdata.YFM_PAGES
                titles = helptexts.YFM_TITLES[lang]
            else:
                cat = Catalog(folder, name)
                blocks = cat.blocks()
                titles = {b: cat.title(b, lang) for b in blocks}
            for block in blocks:
                path = os.path.join(out, "%s.%s.html" % (block, lang))
                if block in placeholders:
                    text = document(lang, block, titles[block], "<br>")
                elif name == "YfmComm":
                    extra = helptexts.page(name, block, lang)
                    text = document(lang, block, titles[block],
                                    "<h2>%s</h2>\n%s\n%s" % (WORDS[lang]["desc"], extra["description"],
                                                             extra.get("sections", "")))
                else:
                    text = catalog_page(cat, block, lang)
                write(path, text, force)


if __name__ == "__main__":
    main()
