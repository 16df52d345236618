#!/usr/bin/env python3
"""Makes the Win32 window's catalogue of words from the translations.

    ts_catalogue.py OUTPUT.cpp de=translations/quillon_de.ts en=translations/quillon_en.ts

Each language becomes a table of (context, source, forms) for the window
model's words (window_model/catalogue_words.h), so that the words a Qt
window reads through its translator are the very ones the Win32 window
shows: German is written once, in the .ts file. A text without a finished
translation stops the build.
"""
import sys
import xml.etree.ElementTree as ET


def c_string(text):
    out = ['"']
    for byte in text.encode("utf-8"):
        ch = chr(byte)
        if ch == '"' or ch == "\\":
            out.append("\\" + ch)
        elif ch == "\n":
            out.append("\\n")
        elif ch == "\r":
            out.append("\\r")
        elif 32 <= byte < 127:
            out.append(ch)
        else:
            # Octal escapes end after three digits, so what follows is safe.
            out.append("\\%03o" % byte)
    out.append('"')
    return "".join(out)


def entries(path):
    root = ET.parse(path).getroot()
    for context in root.findall("context"):
        name = context.findtext("name")
        for message in context.findall("message"):
            source = message.findtext("source")
            translation = message.find("translation")
            if translation is None or translation.get("type") in ("unfinished", "vanished", "obsolete"):
                sys.exit(f"{path}: {name}: {source!r} has no finished translation")
            if message.get("numerus") == "yes":
                forms = [form.text or "" for form in translation.findall("numerusform")]
            else:
                forms = [translation.text or ""]
            if not all(forms):
                sys.exit(f"{path}: {name}: {source!r} has an empty translation")
            yield name, source, forms


def main():
    output, languages = sys.argv[1], sys.argv[2:]
    lines = [
        "// Made by cmake/ts_catalogue.py from the translations; not to be edited.",
        '#include "catalogue_words.h"',
        "",
        "namespace quillon {",
        "",
    ]
    tables = []
    for language in languages:
        code, path = language.split("=", 1)
        rows = sorted(entries(path))
        table = f"k{code.capitalize()}Entries"
        lines.append(f"static const CatalogueEntry {table}[] = {{")
        for name, source, forms in rows:
            second = c_string(forms[1]) if len(forms) > 1 else "nullptr"
            lines.append(f"    {{{c_string(name)}, {c_string(source)}, {c_string(forms[0])}, {second}}},")
        lines.append("};")
        lines.append("")
        tables.append((code, table, len(rows)))
    lines.append("Catalogue CatalogueOf(std::string_view language) {")
    for code, table, count in tables:
        lines.append(f"    if (language == {c_string(code)}) return Catalogue{{{table}, {count}}};")
    lines.append("    return Catalogue{};")
    lines.append("}")
    lines.append("")
    lines.append("}  // namespace quillon")
    with open(output, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


main()
