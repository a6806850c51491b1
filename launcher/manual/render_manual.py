#!/usr/bin/python3
"""Renders one language of the operating instructions to a PDF.

The chapters are the Markdown files of the language's folder, in the order
of their names; each starts with its chapter title ("# ..."). Two marks of
their own besides Markdown:

  [[Datei]]                 a title the tool shows (menu, command, dock,
                            dialog), set in the interface's type; the
                            manual's check compares each with the tool's
                            texts of that language.
  ![Caption](picture:x.png) a picture that the build's ManualPictures took.

Adds a title page (edition name and the tool's version text as the build's
tool reports it) and a table of contents with page numbers; WeasyPrint lays
out the pages, numbers them and makes the PDF's bookmarks from the headings.

  render_manual.py --language de --sources DIR --pictures DIR --style CSS --out PDF
"""

import argparse
import html
import pathlib
import re
import sys

import markdown
import weasyprint

EDITION = "Nimbra Vrx"
TEXTS = {
    "de": {"title": "Bedienungsanleitung", "contents": "Inhalt", "version": "Version"},
    "en": {"title": "Operating instructions", "contents": "Contents", "version": "Version"},
}
UI_MARK = re.compile(r"\[\[([^\[\]\n]+)\]\]")
PICTURE = re.compile(r"!\[([^\]]*)\]\(picture:([A-Za-z0-9_.-]+)\)")


def fail(text):
    print("render_manual: " + text, file=sys.stderr)
    sys.exit(1)


def chapter_html(path, number, pictures, used):
    text = path.read_text(encoding="utf-8")
    first = text.lstrip().splitlines()[0] if text.strip() else ""
    if not first.startswith("# "):
        fail("%s: the chapter does not start with its title (\"# ...\")" % path)

    def picture(match):
        name = match.group(2)
        file = pictures / name
        if not file.is_file():
            fail("%s: no picture %s in %s" % (path, name, pictures))
        used.add(name)
        caption = html.escape(match.group(1))
        return ('<figure><img src="%s" alt="%s"><figcaption>%s</figcaption></figure>'
                % (file.resolve().as_uri(), caption, caption))

    text = PICTURE.sub(picture, text)
    text = UI_MARK.sub(lambda m: '<span class="ui">%s</span>' % html.escape(m.group(1)), text)
    body = markdown.markdown(text, extensions=["tables", "fenced_code", "sane_lists"])
    # Ids for the contents: the chapter and its sections.
    section = [0]

    def heading(match):
        level = match.group(1)
        if level == "1":
            return '<h1 id="c%d"><span class="number">%d</span> ' % (number, number)
        section[0] += 1
        return '<h2 id="c%d-%d"><span class="number">%d.%d</span> ' % (number, section[0], number, section[0])

    body = re.sub(r"<h([12])>", heading, body)
    return '<section class="chapter">%s</section>' % body


def contents_html(chapters, title):
    lines = ['<nav id="contents"><h1 class="contents">%s</h1><ul>' % html.escape(title)]
    for body in chapters:
        for match in re.finditer(r'<h([12]) id="([^"]+)"><span class="number">([^<]+)</span> (.*?)</h\1>',
                                 body, re.S):
            level, ident, number, text = match.groups()
            plain = re.sub(r"<[^>]+>", "", text).strip()
            lines.append('<li class="level%s"><a href="#%s"><span class="number">%s</span> %s</a></li>'
                         % (level, ident, number, plain))
    lines.append("</ul></nav>")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--language", required=True, choices=sorted(TEXTS))
    parser.add_argument("--sources", required=True)
    parser.add_argument("--pictures", required=True)
    parser.add_argument("--style", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    texts = TEXTS[args.language]
    sources = pathlib.Path(args.sources)
    pictures = pathlib.Path(args.pictures)
    files = sorted(sources.glob("*.md"))
    if not files:
        fail("no chapters in %s" % sources)
    version_file = pictures / "version.txt"
    if not version_file.is_file():
        fail("no version.txt in %s" % pictures)
    version = version_file.read_text(encoding="utf-8").strip()

    used = set()
    chapters = [chapter_html(path, n, pictures, used) for n, path in enumerate(files, 1)]
    title = ('<section id="title"><p class="edition">%s</p><p class="document">%s</p>'
             '<p class="version">%s %s</p></section>'
             % (html.escape(EDITION), html.escape(texts["title"]), texts["version"], html.escape(version)))
    document = ('<!DOCTYPE html><html lang="%s"><head><meta charset="utf-8"><title>%s %s</title>'
                '<meta name="author" content="%s"></head><body>%s%s%s</body></html>'
                % (args.language, html.escape(EDITION), html.escape(texts["title"]), html.escape(EDITION),
                   title, contents_html(chapters, texts["contents"]), "\n".join(chapters)))
    style = weasyprint.CSS(filename=args.style)
    out = pathlib.Path(args.out)
    partial = out.with_name(out.name + ".part")
    weasyprint.HTML(string=document, base_url=str(sources)).write_pdf(str(partial), stylesheets=[style])
    partial.replace(out)


if __name__ == "__main__":
    main()
