"""Puts the site together in build/web from the page, its style, the loader, the wasm file, font and icons.

    assemble.py --site DIR --page index.html [--page-files DIR] --worker sw.js --wasm zoddle.wasm
                --app-icon app_icon.ico ICON.ico...

Before it runs, DIR holds the minified loader (zoddle.js) and the cut font (zoddle-sans.woff2). It writes:
  index.html          the page with its stylesheets and its font inside it (the page is styled whatever
                      types a host sends, and drawn in its face at once); it links the manifest and
                      registers the service worker
  zoddle.webmanifest  the web app manifest; assets/zoddle-192.png and -512.png, the AppIcon scaled for it
  sw.js               the service worker, with the list of the page's files and their version
  zoddle.html         one file holding everything: the loader, the program file's bytes (ZoddleWasmBytes,
                      which the page's loader takes instead of fetching), font and pictures as data:
                      URLs; for file:// and any static host
  NAME.gz, NAME.br    beside each file that compresses, for hosts that serve such copies
Elements marked data-site-only in the page (the manifest, preloads, the worker's registration) are left out
of zoddle.html. Python's standard library, and Debian's python3-brotli for the .br copies.
"""
import argparse
import base64
import gzip
import hashlib
import json
import os
import re
import shutil
import struct
import sys
import zlib

import brotli

COMPRESSIBLE = (".html", ".css", ".js", ".wasm", ".ico", ".svg", ".webmanifest", ".json")
TYPES = {".ico": "image/x-icon", ".png": "image/png", ".woff2": "font/woff2", ".svg": "image/svg+xml",
         ".js": "text/javascript", ".wasm": "application/wasm", ".css": "text/css"}


def read(path, mode="rb"):
    with open(path, mode) as f:
        return f.read()


def write(path, data):
    """Writes only a changed file, so that an unchanged one keeps its time."""
    if isinstance(data, str):
        data = data.encode("utf-8")
    if os.path.isfile(path) and read(path) == data:
        return
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


def data_url(path):
    kind = TYPES.get(os.path.splitext(path)[1], "application/octet-stream")
    return "data:%s;base64,%s" % (kind, base64.b64encode(read(path)).decode("ascii"))


# --- The AppIcon for the manifest: the icon file's 32 x 32 image, each pixel a square block. ---

def icon_pixels(ico):
    """The first image of an icon file as rows of (r, g, b, a), top row first (8- and 32-bit images)."""
    _, kind, count = struct.unpack_from("<HHH", ico, 0)
    if kind != 1 or count < 1:
        raise ValueError("not an icon file")
    offset = struct.unpack_from("<I", ico, 6 + 12)[0]
    size, width, height2, _, bits = struct.unpack_from("<IiiHH", ico, offset)
    height = height2 // 2
    at = offset + size
    palette = []
    if bits == 8:
        palette = [struct.unpack_from("<BBBB", ico, at + 4 * i) for i in range(256)]
        at += 1024
    stride = (width * bits // 8 + 3) & ~3
    mask_stride = (width + 31) // 32 * 4
    mask_at = at + stride * height
    rows = []
    for y in range(height - 1, -1, -1):
        row = []
        for x in range(width):
            transparent = ico[mask_at + y * mask_stride + x // 8] >> (7 - x % 8) & 1
            if bits == 8:
                b, g, r, _ = palette[ico[at + y * stride + x]]
                a = 0 if transparent else 255
            elif bits == 32:
                b, g, r, a = ico[at + y * stride + 4 * x:at + y * stride + 4 * x + 4]
            else:
                raise ValueError("%d-bit icon images are not read here" % bits)
            row.append((r, g, b, a))
        rows.append(row)
    return rows


def png(rows):
    """A PNG file of the rows: indexed colour when they have at most 256 colours; a row that repeats the
    one above is stored as "up" (all zeros), which the scaled icons are mostly made of."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    height, width = len(rows), len(rows[0])
    colors = sorted({pixel for row in rows for pixel in row})
    if len(colors) <= 256:
        index = {color: i for i, color in enumerate(colors)}
        header = struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)
        extra = (chunk(b"PLTE", b"".join(bytes(color[:3]) for color in colors)) +
                 chunk(b"tRNS", bytes(color[3] for color in colors)))
        lines = [bytes(index[pixel] for pixel in row) for row in rows]
    else:
        header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
        extra = b""
        lines = [bytes(v for pixel in row for v in pixel) for row in rows]
    raw = b"".join((b"\2" + bytes(len(line)) if y and line == lines[y - 1] else b"\0" + line)
                   for y, line in enumerate(lines))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def scaled(rows, factor):
    out = []
    for row in rows:
        wide = [pixel for pixel in row for _ in range(factor)]
        out.extend([wide] * factor)
    return out


# --- The page. ---

def inline_styles(page, folder):
    """Each <link rel="stylesheet"> of a file beside the page, replaced by a <style> holding it."""
    def replace(match):
        href = re.search(r'href="([^"]+)"', match.group(0)).group(1)
        return "<style>\n" + read(os.path.join(folder, href), "r").strip() + "\n</style>"
    return re.sub(r'<link\b[^>]*\brel="stylesheet"[^>]*>', replace, page)


def without_site_only(page):
    page = re.sub(r'[ \t]*<link\b[^>]*\bdata-site-only\b[^>]*>\n?', "", page)
    return re.sub(r'[ \t]*<script\b[^>]*\bdata-site-only\b[^>]*>.*?</script>\n?', "", page, flags=re.S)


def script_text(js):
    """js as the text of a <script> element: a "</script" in it (only in a string) is written "<\\/script"."""
    if "<!--" in js:
        raise ValueError("the loader holds '<!--', which would change how the page around it is read")
    return js.replace("</script", "<\\/script")


def style_text(css):
    """A stylesheet as small as it reads the same: without its comments (notes for whoever reads the
    source) and the spaces around its punctuation; what is quoted is kept as it is (no "/*" of the page's
    style is inside quotes)."""
    pieces = re.split(r"(\"[^\"]*\"|'[^']*')", re.sub(r"/\*.*?\*/", " ", css, flags=re.S))
    for i in range(0, len(pieces), 2):
        text = re.sub(r"\s+", " ", pieces[i])
        text = re.sub(r" ?([{};,>]) ?", r"\1", text)
        pieces[i] = re.sub(r": ", ":", text).replace(";}", "}")
    return "".join(pieces).strip()


def without_comments(page):
    """The page without its own comments (notes for whoever reads the source); its stylesheets as small
    as they read the same."""
    page = re.sub(r"(<style>)(.*?)(</style>)", lambda m: m.group(1) + style_text(m.group(2)) + m.group(3),
                  page, flags=re.S)
    return re.sub(r"[ \t]*<!--.*?-->[ \t]*\n?", "", page, flags=re.S)


def single_file(page, site, loader, wasm, files):
    """The page with everything inside: files maps the names the page asks for to their paths."""
    page = without_site_only(page)
    # A static <script src> of the loader: its text in place (or at the end of the body, where the tag
    # waited for the page to be parsed).
    def inline_script(match):
        text = "<script>\n" + script_text(loader) + "\n</script>"
        if re.search(r"\b(defer|async)\b", match.group(0)):
            inline_script.at_end.append(text)
            return ""
        return text
    inline_script.at_end = []
    page = re.sub(r'<script\b[^>]*\bsrc=(["\']?)zoddle\.js\1[\s>][^>]*>?\s*</script>', inline_script, page)
    if inline_script.at_end:
        page = page.replace("</body>", "\n".join(inline_script.at_end) + "\n</body>", 1)
    urls = {name: data_url(path) for name, path in files.items()}
    # Every other name in an attribute or a stylesheet's url().
    for name, url in urls.items():
        page = re.sub(r'(\b(?:src|href)=")' + re.escape(name) + '"', lambda m: m.group(1) + url + '"', page)
        page = re.sub(r'url\("?' + re.escape(name) + r'"?\)', lambda m: 'url("' + url + '")', page)
    # Names the page's scripts set at run time: images and the loader's script element.
    prelude = """<script type="text/x-zoddle-loader" id="zoddle-loader-text">
%s
</script>
<script>
// This file carries the page's files: the names its scripts give an image or a script are answered
// from inside it.
(function () {
  var files = %s, loader = null;
  function hook(kind, answer) {
    var source = Object.getOwnPropertyDescriptor(kind.prototype, 'src');
    Object.defineProperty(kind.prototype, 'src', {
      configurable: true, enumerable: source.enumerable, get: source.get,
      set: function (name) { source.set.call(this, answer(String(name))); }
    });
  }
  hook(HTMLImageElement, function (name) { return files[name] || name; });
  // Windows the program makes come as markup: the pictures they name are answered the same way.
  var insert = Element.prototype.insertAdjacentHTML;
  Element.prototype.insertAdjacentHTML = function (where, markup) {
    return insert.call(this, where, String(markup).replace(/\\bsrc="([^"]*)"/g, function (all, name) {
      return files[name] ? 'src="' + files[name] + '"' : all;
    }));
  };
  hook(HTMLScriptElement, function (name) {
    if (name !== 'zoddle.js') return name;
    if (!loader) loader = URL.createObjectURL(new Blob([document.getElementById('zoddle-loader-text').textContent],
                                                       {type: 'text/javascript'}));
    return loader;
  });
})();
</script>""" % (script_text(loader), json.dumps(urls))
    # The program file, for the page's loader to compile instead of fetching it (a file:// page may not).
    prelude += """
<script>
var ZoddleWasmBytes = (function (text) {
  var bytes = new Uint8Array(text.length);
  for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  return bytes;
})(atob('%s'));
</script>""" % base64.b64encode(wasm).decode("ascii")
    page = re.sub(r'(<meta charset="[^"]*">\n?)', lambda m: m.group(1) + prelude + "\n", page, count=1)
    return page


def compressed_copies(site):
    """NAME.gz and NAME.br beside each file that compresses, when smaller; stale copies removed."""
    for folder, _, names in os.walk(site):
        for name in names:
            path = os.path.join(folder, name)
            if name.endswith((".gz", ".br")):
                original = path[:-3]
                if not os.path.isfile(original) or not original.endswith(COMPRESSIBLE):
                    os.remove(path)
                continue
            if not name.endswith(COMPRESSIBLE) or folder.endswith("screenshots"):
                continue
            data = read(path)
            for suffix, squeeze in ((".gz", lambda d: gzip.compress(d, 9, mtime=0)),
                                    (".br", lambda d: brotli.compress(d, quality=11))):
                copy = squeeze(data)
                if len(copy) < len(data):
                    write(path + suffix, copy)
                elif os.path.exists(path + suffix):
                    os.remove(path + suffix)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--page", required=True)
    parser.add_argument("--page-files", help="where the page's stylesheets are (default: beside the page)")
    parser.add_argument("--worker", required=True)
    parser.add_argument("--wasm", required=True)
    parser.add_argument("--app-icon", required=True)
    parser.add_argument("icons", nargs="+")
    args = parser.parse_args()
    site = args.site
    page_folder = args.page_files or os.path.dirname(os.path.abspath(args.page))

    write(os.path.join(site, "zoddle.wasm"), read(args.wasm))
    icons = {}
    for icon in args.icons:
        name = "assets/" + os.path.basename(icon)
        write(os.path.join(site, name), read(icon))
        icons[name] = os.path.join(site, name)
    app_icon = icon_pixels(read(args.app_icon))
    app_icon_name = "assets/" + os.path.basename(args.app_icon)
    manifest_icons = [{"src": app_icon_name, "sizes": "32x32", "type": "image/x-icon"}]
    for size in (192, 512):
        name = "assets/zoddle-%d.png" % size
        write(os.path.join(site, name), png(scaled(app_icon, size // len(app_icon))))
        manifest_icons.append({"src": name, "sizes": "%dx%d" % (size, size), "type": "image/png"})
    manifest = {
        "name": "Zoddle", "short_name": "Zoddle", "description": "Do you really need one?",
        "id": "./", "start_url": "./", "scope": "./", "display": "standalone",
        "background_color": "#008080", "theme_color": "#008080", "icons": manifest_icons,
    }
    write(os.path.join(site, "zoddle.webmanifest"), json.dumps(manifest, indent=1) + "\n")

    page = without_comments(inline_styles(read(args.page, "r"), page_folder))
    # The font inside the page too: the browser has it with the page's first bytes (a data: font is
    # ready at once), so the main window is drawn in its face without waiting for one more request.
    font = data_url(os.path.join(site, "zoddle-sans.woff2"))
    page = re.sub(r'url\("?zoddle-sans\.woff2"?\)', lambda m: 'url("' + font + '")', page)
    write(os.path.join(site, "index.html"), page.replace(" data-site-only", ""))

    # The worker keeps what the page fetches to show every window; not the manifest's big icons. Each
    # with its digest: a file whose bytes are not the build's (a host that cut it short) is never kept.
    kept = ["./", "zoddle.js", "zoddle.wasm", "zoddle.webmanifest"] + sorted(icons)
    version = hashlib.sha256()
    entries = []
    for name in kept:
        data = read(os.path.join(site, "index.html" if name == "./" else name))
        version.update(name.encode() + b"\0" + data)
        entries.append([name, "sha256-" + base64.b64encode(hashlib.sha256(data).digest()).decode("ascii")])
    worker = read(args.worker, "r").replace("'@VERSION@'", repr(version.hexdigest()[:16]))
    worker = worker.replace("@FILES@", json.dumps(entries, indent=0).replace("\n", ""))
    write(os.path.join(site, "sw.js"), worker)

    files = dict(icons)
    files["zoddle-sans.woff2"] = os.path.join(site, "zoddle-sans.woff2")
    write(os.path.join(site, "zoddle.html"),
          single_file(page, site, read(os.path.join(site, "zoddle.js"), "r"), read(args.wasm), files))

    compressed_copies(site)
    return 0


if __name__ == "__main__":
    sys.exit(main())
