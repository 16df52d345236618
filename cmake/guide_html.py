#!/usr/bin/env python3
"""Makes Quillon's user guide, one HTML file, from the README.

    guide_html.py README.md OUTPUT.html

The guide is the README up to its section for developers, with its pictures
inside the file (it is installed alone: beside quillon.exe, or in
/usr/share/quillon). Links to the developers' pages, which are not
installed, keep their words and lose the link.

The README is read as the Markdown it is written in, and no more: headings,
paragraphs, lists (nested by indentation, numbered or not), fenced code,
tables, pictures, links, code spans, bold and italics. Python alone, so that
every build machine can make it.
"""

import base64
import html
import os
import re
import sys

STOP_HEADING = "## For developers"

LIST_ITEM = re.compile(r"^( *)([-*]|\d+\.) +")
HEADING = re.compile(r"^(#{1,6}) +(.*?) *#*$")
FENCE = re.compile(r"^( *)```")
TABLE_RULE = re.compile(r"^ *\|?( *:?-+:? *\|)+ *:?-*:? *\|? *$")


def slug(text):
    """The anchor a heading gets, as GitHub makes it: "Many machines" is #many-machines."""
    text = re.sub(r"<[^>]+>", "", text).lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


class Inline:
    """Turns a paragraph's Markdown into HTML."""

    def __init__(self, base):
        self.base = base

    def picture(self, path, alt):
        if re.match(r"^[a-z]+:", path):
            return '<img src="%s" alt="%s">' % (html.escape(path), html.escape(alt))
        with open(os.path.join(self.base, path), "rb") as picture:
            data = base64.b64encode(picture.read()).decode("ascii")
        kind = "image/png" if path.endswith(".png") else "image/jpeg"
        return '<img src="data:%s;base64,%s" alt="%s">' % (kind, data, html.escape(alt))

    def link(self, words, target):
        if target.startswith("#") or re.match(r"^[a-z]+:", target):
            return '<a href="%s">%s</a>' % (html.escape(target), words)
        # A page of the source tree, not installed with the guide.
        return words

    def __call__(self, text):
        kept = []

        def keep(piece):
            kept.append(piece)
            return "\x00%d\x00" % (len(kept) - 1)

        # Code spans first: nothing inside them is Markdown.
        text = re.sub(r"`([^`]+)`", lambda m: keep("<code>%s</code>" % html.escape(m.group(1))),
                      text)
        text = re.sub(r"!\[([^\]]*)\]\(([^)\s]+)\)",
                      lambda m: keep(self.picture(m.group(2), m.group(1))), text)
        links = []

        def hold_link(m):
            links.append(m.group(2))
            return "\x01%d\x01%s\x02" % (len(links) - 1, m.group(1))

        text = re.sub(r"\[([^\]]+)\]\(([^)\s]+)\)", hold_link, text)
        text = html.escape(text, quote=False)
        text = re.sub(r"\*\*(.+?)\*\*", r"<strong>\1</strong>", text)
        text = re.sub(r"(?<![\w*])\*(?!\s)(.+?)(?<!\s)\*(?![\w*])", r"<em>\1</em>", text)
        text = re.sub("\x01(\\d+)\x01(.*?)\x02", lambda m: self.link(m.group(2), links[int(m.group(1))]),
                      text)
        return re.sub("\x00(\\d+)\x00", lambda m: kept[int(m.group(1))], text)


def indent_of(line):
    return len(line) - len(line.lstrip(" "))


def starts_block(line):
    return bool(HEADING.match(line) or FENCE.match(line) or LIST_ITEM.match(line)
                or line.lstrip().startswith("|"))


def split_row(line):
    cells = line.strip()
    if cells.startswith("|"):
        cells = cells[1:]
    if cells.endswith("|"):
        cells = cells[:-1]
    return [cell.strip() for cell in cells.split("|")]


def blocks(lines, inline, tight=False):
    """The HTML of lines, a block at a time. In a tight list item a lone
    paragraph goes without <p>."""
    out = []
    i = 0
    paragraphs = 0
    while i < len(lines):
        line = lines[i]
        if not line.strip():
            i += 1
            continue
        fence = FENCE.match(line)
        if fence:
            body = []
            i += 1
            while i < len(lines) and not FENCE.match(lines[i]):
                body.append(lines[i][len(fence.group(1)):])
                i += 1
            i += 1
            out.append("<pre><code>%s</code></pre>" % html.escape("\n".join(body)))
            continue
        heading = HEADING.match(line)
        if heading:
            level = len(heading.group(1))
            words = inline(heading.group(2))
            out.append('<h%d id="%s">%s</h%d>' % (level, slug(words), words, level))
            i += 1
            continue
        if line.lstrip().startswith("|") and i + 1 < len(lines) and TABLE_RULE.match(lines[i + 1]):
            head = split_row(line)
            rows = []
            i += 2
            while i < len(lines) and lines[i].lstrip().startswith("|"):
                rows.append(split_row(lines[i]))
                i += 1
            table = ["<table>", "<tr>%s</tr>" % "".join("<th>%s</th>" % inline(c) for c in head)]
            for row in rows:
                table.append("<tr>%s</tr>" % "".join("<td>%s</td>" % inline(c) for c in row))
            table.append("</table>")
            out.append("\n".join(table))
            continue
        item = LIST_ITEM.match(line)
        if item:
            i = list_block(lines, i, inline, out)
            continue
        paragraph = [line.strip()]
        i += 1
        while i < len(lines) and lines[i].strip() and not starts_block(lines[i]):
            paragraph.append(lines[i].strip())
            i += 1
        paragraphs += 1
        out.append(("%s" if tight else "<p>%s</p>") % inline(" ".join(paragraph)))
    if tight and paragraphs > 1:
        return blocks(lines, inline, False)
    return "\n".join(out)


def list_block(lines, i, inline, out):
    first = LIST_ITEM.match(lines[i])
    indent = len(first.group(1))
    numbered = first.group(2)[0].isdigit()
    items = []
    while i < len(lines):
        item = LIST_ITEM.match(lines[i])
        if not item or len(item.group(1)) != indent or item.group(2)[0].isdigit() != numbered:
            break
        content = item.end()
        body = [lines[i][content:]]
        i += 1
        loose = False
        while i < len(lines):
            line = lines[i]
            if not line.strip():
                # A blank line: the item goes on when what follows is indented into it.
                following = i + 1
                if following < len(lines) and lines[following].strip() and \
                        indent_of(lines[following]) >= content:
                    body.append("")
                    loose = True
                    i += 1
                    continue
                break
            if indent_of(line) >= content:
                body.append(line[content:])
            elif LIST_ITEM.match(line) or HEADING.match(line) or FENCE.match(line):
                break
            else:
                body.append(line.strip())  # a lazy continuation of the paragraph
            i += 1
        items.append(blocks(body, inline, tight=not loose))
    tag = "ol" if numbered else "ul"
    out.append("<%s>\n%s\n</%s>" % (tag, "\n".join("<li>%s</li>" % x for x in items), tag))
    return i


STYLE = """
body { font-family: sans-serif; line-height: 1.5; max-width: 52em; margin: 2em auto;
       padding: 0 1em; color: #1a1a1a; background: #ffffff; }
code, pre { font-family: monospace; background: #f2f2f2; }
pre { padding: 0.6em; overflow-x: auto; }
table { border-collapse: collapse; }
th, td { border: 1px solid #bbbbbb; padding: 0.2em 0.5em; }
img { max-width: 100%; }
@media (prefers-color-scheme: dark) {
  body { color: #e6e6e6; background: #1e1e1e; }
  code, pre { background: #2c2c2c; }
  a { color: #8ab4f8; }
}
"""


def main():
    source, target = sys.argv[1], sys.argv[2]
    with open(source, encoding="utf-8") as readme:
        text = readme.read()
    lines = []
    for line in text.splitlines():
        if line.strip() == STOP_HEADING:
            break
        lines.append(line.rstrip())
    body = blocks(lines, Inline(os.path.dirname(os.path.abspath(source))))
    page = ('<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
            '<meta name="viewport" content="width=device-width">\n'
            "<title>Quillon user guide</title>\n<style>%s</style>\n</head>\n<body>\n%s\n"
            "</body>\n</html>\n") % (STYLE, body)
    with open(target + ".part", "w", encoding="utf-8") as guide:
        guide.write(page)
    os.replace(target + ".part", target)


if __name__ == "__main__":
    main()
