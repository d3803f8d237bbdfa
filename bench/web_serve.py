#!/usr/bin/env python3
"""A small static server with compression, for the benchmark's pages while the project has none of its own.

    web_serve.py [--port N] DIR     serves DIR on 127.0.0.1 (port 0, the default: one the system picks)

Prints "serving http://127.0.0.1:PORT/" once it takes connections. HTTP/1.1 with keep-alive. A request
that accepts br or gzip gets FILE.br or FILE.gz when such a copy lies beside the file, else the file
gzipped here (level 9, kept in memory) when its type compresses (text, scripts, styles, JSON, wasm, SVG,
icons); fonts and pictures that are compressed already go as they are. A busy port: one line, exit 1.
"""
import argparse
import gzip
import http.server
import mimetypes
import os
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".wasm": "application/wasm",
    ".woff2": "font/woff2",
    ".ico": "image/vnd.microsoft.icon",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".txt": "text/plain; charset=utf-8",
}
COMPRESSIBLE = {".html", ".css", ".js", ".mjs", ".json", ".webmanifest", ".wasm", ".ico", ".svg", ".txt", ".wmf"}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Headers and body go out at once: with keep-alive, Nagle's algorithm would hold a small write back
    # until the last one is acknowledged (a delayed acknowledgement, up to 40 ms on Linux).
    disable_nagle_algorithm = True
    cache = {}

    def log_message(self, *args):
        pass

    def do_HEAD(self):
        self.answer(body=False)

    def do_GET(self):
        self.answer(body=True)

    def answer(self, body):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        parts = [p for p in path.split("/") if p not in ("", ".", "..")]
        file = os.path.join(self.server.root, *parts)
        if os.path.isdir(file):
            if not path.endswith("/"):
                self.send_response(301)
                self.send_header("Location", path + "/")
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            file = os.path.join(file, "index.html")
        if not os.path.isfile(file):
            self.send_error(404)
            return
        extension = os.path.splitext(file)[1].lower()
        kind = TYPES.get(extension) or mimetypes.guess_type(file)[0] or "application/octet-stream"
        accepted = [e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")]
        encoding, data = None, None
        for name, suffix in (("br", ".br"), ("gzip", ".gz")):
            if name in accepted and os.path.isfile(file + suffix):
                encoding = name
                with open(file + suffix, "rb") as f:
                    data = f.read()
                break
        if data is None:
            with open(file, "rb") as f:
                data = f.read()
            if "gzip" in accepted and extension in COMPRESSIBLE:
                key = (file, os.path.getmtime(file), len(data))
                if key not in self.cache:
                    self.cache[key] = gzip.compress(data, 9, mtime=0)
                encoding, data = "gzip", self.cache[key]
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(data)))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Last-Modified", self.date_time_string(int(os.path.getmtime(file))))
        self.end_headers()
        if body:
            self.wfile.write(data)


def main():
    parser = argparse.ArgumentParser(description="Serves a folder with compression on 127.0.0.1.")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("root")
    options = parser.parse_args()
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port), Handler)
    except OSError as error:
        print(f"web_serve.py: cannot serve on 127.0.0.1:{options.port}: {error.strerror}", file=sys.stderr)
        return 1
    server.root = os.path.abspath(options.root)
    server.daemon_threads = True
    print(f"serving http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
