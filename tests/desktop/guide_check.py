#!/usr/bin/env python3
"""Checks the user guide made from the README, as a browser would read it.

    guide_check.py README.md quillon-guide.html

Every heading of the user's part is there with its anchor, and every link
to a heading finds one; no Markdown is left over in the text (a "**", a
"](" or a fence); the pictures are inside the file; the elements close in
order; and nothing of the developers' part came along.
"""

import html.parser
import re
import sys

readme_path, guide_path = sys.argv[1], sys.argv[2]
readme = open(readme_path, encoding="utf-8").read()
guide = open(guide_path, encoding="utf-8").read()
user_part = readme.split("\n## For developers", 1)[0]
problems = []


class Reader(html.parser.HTMLParser):
    VOID = {"meta", "img", "br", "hr", "link"}

    def __init__(self):
        super().__init__()
        self.open = []
        self.ids = set()
        self.links = []
        self.text = []
        self.in_code = 0
        self.pictures = []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if "id" in attrs:
            self.ids.add(attrs["id"])
        if tag == "a" and "href" in attrs:
            self.links.append(attrs["href"])
        if tag == "img":
            self.pictures.append(attrs.get("src", ""))
        if tag in ("code", "pre"):
            self.in_code += 1
        if tag not in self.VOID:
            self.open.append(tag)

    def handle_endtag(self, tag):
        if tag in ("code", "pre"):
            self.in_code -= 1
        if not self.open or self.open[-1] != tag:
            problems.append(f"</{tag}> closes <{self.open[-1] if self.open else 'nothing'}>")
            return
        self.open.pop()

    def handle_data(self, data):
        if not self.in_code:
            self.text.append(data)


reader = Reader()
reader.feed(guide)
if reader.open:
    problems.append(f"left open: {reader.open}")
prose = re.sub(r"^```.*?^```", "", user_part, flags=re.M | re.S)  # a "#" in code is no heading
for level, words in re.findall(r"^(#{1,6}) +(.*)$", prose, re.M):
    anchor = re.sub(r"[^\w\- ]", "", words.lower()).replace(" ", "-")
    if anchor not in reader.ids:
        problems.append(f"heading without its anchor: {words} (#{anchor})")
for link in reader.links:
    if link.startswith("#") and link[1:] not in reader.ids:
        problems.append(f"link to no heading: {link}")
text = " ".join(reader.text)
for left in ("**", "](", "```"):
    if left in text:
        at = text.index(left)
        problems.append(f"Markdown left in the text: {text[max(0, at - 40):at + 40]!r}")
pictures_in_readme = len(re.findall(r"!\[[^\]]*\]\(", user_part))
if len(reader.pictures) != pictures_in_readme:
    problems.append(f"{len(reader.pictures)} pictures, the README has {pictures_in_readme}")
for src in reader.pictures:
    if not src.startswith("data:image/"):
        problems.append(f"a picture outside the file: {src[:60]}")
if "For developers" in guide:
    problems.append("the developers' part came along")

for problem in problems:
    print(f"{guide_path}: {problem}")
sys.exit(1 if problems else 0)
