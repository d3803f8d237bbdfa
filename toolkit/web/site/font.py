"""The page's font: the carried dialog font cut to the characters the program and its page can show.

    font.py FONT.ttf OUT.woff2 SOURCE...

Every string literal of the C++ sources (window tables, caption sets, message boxes), every long text
(windows/texts/), and the text and script strings of the page are read; the font keeps exactly their
characters, and says so in its description. Text a user types that the cut font lacks is drawn by the
browser's fonts after it in the page's font list. The face is the Win32 build's raster face as squares of
outline (assets/tools/outline_face.py): it has no hinting to drop, and at the page's font size of 11 pixels
every square is one pixel, the same pixels as the uncut face's (the site tests compare the two).
"""
import re
import sys
from html.parser import HTMLParser

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "Zoddle Sans Serif"

SIMPLE_ESCAPES = {"n": "\n", "r": "\r", "t": "\t", "0": "\0", "a": "\a", "b": "\b", "f": "\f", "v": "\v"}


def unescape(body):
    """The text of a C++ or JavaScript string literal's body."""
    out, i = [], 0
    while i < len(body):
        c = body[i]
        i += 1
        if c != "\\" or i >= len(body):
            out.append(c)
            continue
        e = body[i]
        i += 1
        if e in "xX" and re.match(r"[0-9a-fA-F]{2}", body[i:i + 2]):
            out.append(chr(int(body[i:i + 2], 16)))
            i += 2
        elif e == "u" and body[i:i + 1] == "{":
            end = body.index("}", i)
            out.append(chr(int(body[i + 1:end], 16)))
            i = end + 1
        elif e == "u":
            out.append(chr(int(body[i:i + 4], 16)))
            i += 4
        elif e == "U":
            out.append(chr(int(body[i:i + 8], 16)))
            i += 8
        elif e in "01234567" and re.match(r"[0-7]{1,3}", body[i - 1:]):
            digits = re.match(r"[0-7]{1,3}", body[i - 1:]).group(0)
            out.append(chr(int(digits, 8)))
            i += len(digits) - 1
        elif e == "\n":
            pass  # a line continuation
        else:
            out.append(SIMPLE_ESCAPES.get(e, e))
    return "".join(out)


def code_strings(text, cpp):
    """The string literals of C++ (cpp) or JavaScript source, comments and includes left out."""
    strings, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i) or (cpp and c == "#" and text[text.rfind("\n", 0, i) + 1:i].strip() == ""):
            i = text.find("\n", i)
            i = n if i < 0 else i
        elif text.startswith("/*", i):
            i = text.find("*/", i + 2)
            i = n if i < 0 else i + 2
        elif cpp and re.match(r'(?:u8|u|U|L)?R"', text[i:i + 4]) and not (i and (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_quote = text.index('"', i)
            paren = text.index("(", open_quote)
            delimiter = ")" + text[open_quote + 1:paren] + '"'
            end = text.index(delimiter, paren)
            strings.append(text[paren + 1:end])
            i = end + len(delimiter)
        elif c == '"' or c == "'" or (not cpp and c == "`"):
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            body = text[i + 1:j]
            if not (cpp and c == "'"):  # C++ character literals are no text
                strings.append(unescape(body))
            i = j + 1
        else:
            i += 1
    return strings


class PageText(HTMLParser):
    """The text a page shows, and the string literals of its scripts."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.strings, self.inside = [], []

    def handle_starttag(self, tag, attrs):
        self.inside.append(tag)

    def handle_endtag(self, tag):
        while self.inside and self.inside.pop() != tag:
            pass

    def handle_data(self, data):
        where = self.inside[-1] if self.inside else ""
        if where == "script":
            self.strings.extend(code_strings(data, cpp=False))
        elif where != "style":
            self.strings.append(data)


def texts_of(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if path.endswith((".cpp", ".h")):
        return code_strings(text, cpp=True)
    if path.endswith(".js"):
        return code_strings(text, cpp=False)
    if path.endswith(".html"):
        page = PageText()
        page.feed(text)
        return page.strings
    return [text]


def main(argv):
    font_path, out_path, sources = argv[1], argv[2], argv[3:]
    characters = {" "}
    for source in sources:
        for text in texts_of(source):
            characters.update(ch for ch in text if ch.isprintable())
    options = subset.Options()
    options.flavor = "woff2"
    options.hinting = False
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6, 10, 13, 14]
    options.drop_tables += ["FFTM"]
    font = TTFont(font_path)
    original = font["name"].getDebugName(4)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(ch) for ch in characters])
    subsetter.subset(font)
    version = font["name"].getDebugName(5)
    names = {1: FAMILY, 3: FAMILY + " Regular; " + version, 4: FAMILY, 6: FAMILY.replace(" ", "") + "-Regular",
             10: "%s (%s) cut to the %d characters Zoddle shows" % (original, version, len(characters))}
    name = font["name"]
    for record in list(name.names):
        if record.nameID in names:
            name.removeNames(nameID=record.nameID)
    for name_id, text in names.items():
        name.setName(text, name_id, 3, 1, 0x409)
        name.setName(text, name_id, 1, 0, 0)
    subset.save_font(font, out_path, options)
    print("%s: %d characters" % (out_path, len(characters)))


if __name__ == "__main__":
    main(sys.argv)
