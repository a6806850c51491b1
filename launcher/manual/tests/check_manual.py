#!/usr/bin/env python3
"""Checks the built operating instructions of one language.

  check_manual.py --language de --pdf FILE --sources DIR --pictures DIR --repo DIR
  check_manual.py --language de --sources DIR --repo DIR --marks-only

- the PDF opens (pdfinfo), has a title page with the edition and version,
  a contents page that lists every chapter with a page number, and each
  chapter's title (as its source gives it) on the page the contents name;
- the titles of the other language's chapters are not in it;
- chapters 2, 3, 5 and 6 hold at least one picture, and each chapter holds
  as many pictures as its source names (pdfimages -list);
- every picture the PDF embeds has the size and the pixels of the picture
  program's output it was made from (pdfimages -png, ImageMagick compare);
- every title the source marks with [[...]] is a text of the tool in that
  language: a source text (German) or a translation (English) of one of the
  repository's .ts catalogues, or a text of one of its .ui forms (German).
"""

import argparse
import pathlib
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

UI_MARK = re.compile(r"\[\[([^\[\]\n]+)\]\]")
PICTURE = re.compile(r"!\[[^\]]*\]\(picture:([A-Za-z0-9_.-]+)\)")
CONTENTS = {"de": "Inhalt", "en": "Contents"}
PICTURED_CHAPTERS = (2, 3, 5, 6)

problems = []


def problem(text):
    problems.append(text)


def run(*command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        problem("%s failed: %s" % (" ".join(command), result.stderr.strip()))
    return result.stdout


def chapters(sources):
    found = []
    for path in sorted(pathlib.Path(sources).glob("*.md")):
        text = path.read_text(encoding="utf-8")
        title = text.lstrip().splitlines()[0][2:].strip()
        found.append((path, title, text))
    return found


def tool_texts(repo, language):
    """The tool's texts of a language, accelerator marks removed."""
    texts = set()
    listed = subprocess.run(["git", "-C", repo, "ls-files", "*.ts", "*.ui"], capture_output=True, text=True)
    if listed.returncode == 0:
        files = listed.stdout.splitlines()
    else:
        # A source tree without git: its own catalogues and forms, no build folder's.
        files = [str(path.relative_to(repo)) for pattern in ("*.ts", "*.ui")
                 for path in pathlib.Path(repo).rglob(pattern)
                 if not any(part.startswith(("build", ".")) for part in path.relative_to(repo).parts)]
    for name in files:
        root = ET.parse(pathlib.Path(repo) / name).getroot()
        if name.endswith(".ts"):
            tag = "source" if language == "de" else "translation"
            for message in root.iter("message"):
                element = message.find(tag)
                if element is not None and element.text:
                    texts.add(element.text.replace("&", "").strip())
        elif language == "de":
            for element in root.iter("string"):
                if element.text:
                    texts.add(element.text.replace("&", "").strip())
    return texts


def check_marks(sources, repo, language):
    known = tool_texts(repo, language)
    for path, _, text in chapters(sources):
        for number, line in enumerate(text.splitlines(), 1):
            for mark in UI_MARK.findall(line):
                if mark not in known:
                    problem("%s:%d: \"%s\" is no title of the tool in %s" % (path.name, number, mark, language))


def pages_text(pdf, count):
    return [run("pdftotext", "-layout", "-f", str(n), "-l", str(n), pdf, "-") for n in range(1, count + 1)]


def check_pdf(args, other_sources):
    info = run("pdfinfo", args.pdf)
    match = re.search(r"^Pages:\s+(\d+)", info, re.M)
    if not match:
        problem("%s: pdfinfo gives no page count" % args.pdf)
        return
    pages = pages_text(args.pdf, int(match.group(1)))
    own = chapters(args.sources)
    version = (pathlib.Path(args.pictures) / "version.txt").read_text(encoding="utf-8").strip()
    if "Nimbra Vrx" not in pages[0] or version not in pages[0]:
        problem("the title page names neither the edition nor the version %s" % version)

    # The contents: each chapter "N Title ..... page".
    contents = [n for n, text in enumerate(pages) if re.search(r"^\s*%s\s*$" % CONTENTS[args.language], text, re.M)]
    if not contents:
        problem("no contents page (\"%s\")" % CONTENTS[args.language])
        return
    listed = "\n".join(pages[contents[0]:contents[0] + 2])
    starts = []
    for number, (path, title, _) in enumerate(own, 1):
        found = re.search(r"^\s*%d\s+%s[ .]*?(\d+)\s*$" % (number, re.escape(title)), listed, re.M)
        if not found:
            problem("chapter %d \"%s\" is not in the contents with a page number" % (number, title))
            starts.append(None)
            continue
        page = int(found.group(1))
        starts.append(page)
        if page > len(pages) or not re.search(r"^\s*%d\s+%s\s*$" % (number, re.escape(title)), pages[page - 1], re.M):
            problem("chapter %d \"%s\" does not start on page %d" % (number, title, page))
    whole = "\n".join(pages)
    for _, title, _ in chapters(other_sources):
        if title not in [t for _, t, _ in own] and re.search(r"^\s*\d+\s+%s\s*$" % re.escape(title), whole, re.M):
            problem("the other language's chapter \"%s\" is in this PDF" % title)

    # Pictures per chapter, by the pages the chapters span.
    listing = run("pdfimages", "-list", args.pdf).splitlines()[2:]
    image_pages = [int(line.split()[0]) for line in listing if line.split() and line.split()[2] == "image"]
    for number, (path, title, text) in enumerate(own, 1):
        first = starts[number - 1]
        if first is None:
            continue
        later = [s for s in starts[number:] if s]
        last = later[0] - 1 if later else len(pages)
        shown = sum(1 for page in image_pages if first <= page <= last)
        named = len(PICTURE.findall(text))
        if number in PICTURED_CHAPTERS and shown < 1:
            problem("chapter %d \"%s\" holds no picture" % (number, title))
        if shown != named:
            problem("chapter %d \"%s\" holds %d pictures, its source names %d" % (number, title, shown, named))

    # The embedded pictures are the picture program's output, pixel for pixel.
    outputs = sorted(pathlib.Path(args.pictures).glob("*.png"))
    named = {name for _, _, text in own for name in PICTURE.findall(text)}
    with tempfile.TemporaryDirectory() as folder:
        run("pdfimages", "-png", args.pdf, str(pathlib.Path(folder) / "image"))
        embedded = sorted(pathlib.Path(folder).glob("image-*.png"))
        if len(embedded) != len(image_pages):
            problem("pdfimages wrote %d pictures for %d listed" % (len(embedded), len(image_pages)))
        matched = set()
        for image in embedded:
            size = run("identify", "-format", "%w %h", str(image))
            same = None
            for output in outputs:
                if output.name not in named or run("identify", "-format", "%w %h", str(output)) != size:
                    continue
                result = subprocess.run(["compare", "-metric", "AE", str(image), str(output), "null:"],
                                        capture_output=True, text=True)
                if result.returncode == 0 and result.stderr.strip() == "0":
                    same = output.name
                    break
            if same is None:
                problem("embedded picture %s (%s) is none of the picture program's output" % (image.name, size))
            else:
                matched.add(same)
        for name in sorted(named - matched):
            problem("picture %s is not embedded as the picture program wrote it" % name)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--language", required=True, choices=["de", "en"])
    parser.add_argument("--pdf")
    parser.add_argument("--sources", required=True)
    parser.add_argument("--pictures")
    parser.add_argument("--repo", required=True)
    parser.add_argument("--marks-only", action="store_true")
    args = parser.parse_args()

    check_marks(args.sources, args.repo, args.language)
    if not args.marks_only:
        if not args.pdf or not pathlib.Path(args.pdf).is_file():
            problem("no PDF at %s" % args.pdf)
        else:
            other = pathlib.Path(args.sources).parent / ("en" if args.language == "de" else "de")
            check_pdf(args, other)
    for text in problems:
        print("FAIL: " + text)
    print("%d problems" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
