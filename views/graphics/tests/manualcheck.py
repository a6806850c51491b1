#!/usr/bin/env python3
"""Checks an exported block manual with html5lib and pngcheck.

Every contents link "#X" must have exactly one <a name="X">, every <img> must
name an existing file that pngcheck accepts, and the text must end with
"</body></html>". Prints "links=<n> images=<m>" and exits 0, or prints each
fault and exits 1.
"""
import subprocess
import sys
import urllib.parse
import urllib.request

import html5lib


def main(path):
    with open(path, 'rb') as f:
        raw = f.read()
    text = raw.decode('utf-8')
    faults = []
    if not text.rstrip('\r\n').endswith('</body></html>'):
        faults.append('the text does not end with </body></html>')

    document = html5lib.parse(raw, treebuilder='etree', namespaceHTMLElements=False,
                              transport_encoding='utf-8')
    anchors = {}
    links = []
    for a in document.iter('a'):
        if a.get('name') is not None:
            anchors[a.get('name')] = anchors.get(a.get('name'), 0) + 1
        href = a.get('href')
        if href is not None and href.startswith('#'):
            links.append(href[1:])
    for name in links:
        count = anchors.get(name, 0)
        if count != 1:
            faults.append('link #%s has %d anchors' % (name, count))

    images = 0
    for img in document.iter('img'):
        images += 1
        src = img.get('src') or ''
        url = urllib.parse.urlparse(src)
        if url.scheme != 'file':
            faults.append('picture %r is no file URL' % src)
            continue
        picture = urllib.request.url2pathname(url.path)
        result = subprocess.run(['pngcheck', '-q', picture], stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT)
        if result.returncode != 0:
            faults.append('pngcheck refuses %s: %s' % (picture, result.stdout.decode(errors='replace').strip()))

    for fault in faults:
        print(fault)
    if faults:
        return 1
    print('links=%d images=%d' % (len(links), images))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
