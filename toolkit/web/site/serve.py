"""Serves the browser build as a site would: compressed, with the right types, on this machine only.

    serve.py [--port N] [--bind ADDRESS] [--quiet] FOLDER

Each file goes out as the copy beside it that the browser accepts (NAME.br, then NAME.gz, as `make web`
writes them), else gzip-compressed on the way when its type is text, else as it is; Vary: Accept-Encoding
on every response whose bytes depend on it. Port 0 lets the system pick one. The first line on standard
output says where it serves, as python3 -m http.server says it. A port that is taken ends it with one line
on standard error and exit status 1. Python's standard library only.
"""
import argparse
import email.utils
import errno
import gzip
import http.server
import io
import os
import sys
import threading
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".woff2": "font/woff2",
    ".ico": "image/x-icon",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".txt": "text/plain; charset=utf-8",
    ".gz": "application/gzip",
    ".br": "application/octet-stream",
}
# Types whose bytes compress: the rest (font, PNG) are compressed already.
COMPRESSIBLE = {".html", ".css", ".js", ".wasm", ".ico", ".svg", ".webmanifest", ".json", ".txt"}
# The encodings we can send, best first, with the suffix of the copy that holds each.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The content codings an Accept-Encoding header allows (q above 0); '*' stands for any."""
    allowed, refused = set(), set()
    for item in (header or "").split(","):
        parts = [p.strip() for p in item.split(";")]
        coding = parts[0].lower()
        if not coding:
            continue
        quality = 1.0
        for parameter in parts[1:]:
            name, _, value = parameter.partition("=")
            if name.strip().lower() == "q":
                try:
                    quality = float(value)
                except ValueError:
                    quality = 0.0
        (allowed if quality > 0 else refused).add(coding)
    if "*" in allowed:
        allowed |= {coding for coding, _ in ENCODINGS} - refused
    return allowed


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # The headers and the body go out in two writes: on a connection kept open, Nagle's algorithm would
    # hold the body back until the browser's delayed acknowledgement of the headers (tens of ms a file).
    disable_nagle_algorithm = True
    quiet = False
    # The server's name without the version of the Python that runs it.
    def version_string(self):
        return "zoddle"

    compressed = {}  # (path, mtime_ns) -> gzip bytes, for files that have no copy beside them
    compressed_lock = threading.Lock()

    def log_message(self, format, *args):
        if not self.quiet:
            super().log_message(format, *args)

    def list_directory(self, path):
        self.send_error(404, "Not found")
        return None

    def gzipped(self, path, stat):
        key = (path, stat.st_mtime_ns)
        with self.compressed_lock:
            data = self.compressed.get(key)
        if data is None:
            with open(path, "rb") as f:
                data = gzip.compress(f.read(), compresslevel=9, mtime=0)
            with self.compressed_lock:
                self.compressed[key] = data
        return data

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            parts = urllib.parse.urlsplit(self.path)
            if not parts.path.endswith("/"):
                self.send_response(301)
                self.send_header("Location", urllib.parse.urlunsplit(parts._replace(path=parts.path + "/")))
                self.send_header("Content-Length", "0")
                self.end_headers()
                return None
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404, "Not found")
            return None
        suffix = os.path.splitext(path)[1].lower()
        varies = suffix in COMPRESSIBLE
        codings = accepted(self.headers.get("Accept-Encoding")) if varies else set()
        encoding, body, source = None, None, path
        for coding, copy_suffix in ENCODINGS:
            if coding in codings and os.path.isfile(path + copy_suffix):
                encoding, source = coding, path + copy_suffix
                break
        stat = os.stat(source)
        if encoding is None and "gzip" in codings and stat.st_size > 512:
            encoding, body = "gzip", self.gzipped(path, stat)
        length = len(body) if body is not None else stat.st_size
        tag = '"%x-%x-%s"' % (stat.st_mtime_ns, length, encoding or "identity")
        if tag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            self.send_response(304)
            self.send_header("ETag", tag)
            if varies:
                self.send_header("Vary", "Accept-Encoding")
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(suffix, "application/octet-stream"))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        if varies:
            self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(length))
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.send_header("ETag", tag)
        # Kept, but asked again each time: a rebuilt site is seen at the next visit.
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        if body is not None:
            return io.BytesIO(body)
        return open(source, "rb")


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


def main():
    parser = argparse.ArgumentParser(description="Serves FOLDER on this machine, compressed.")
    parser.add_argument("--port", type=int, default=8016)
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    parser.add_argument("folder")
    args = parser.parse_args()
    folder = os.path.abspath(args.folder)
    if not os.path.isdir(folder):
        print("serve: %s is no folder (make web writes build/web)" % args.folder, file=sys.stderr)
        return 1

    class Handler(SiteHandler):
        quiet = args.quiet

        def __init__(self, *a, **k):
            super().__init__(*a, directory=folder, **k)

    try:
        server = Server((args.bind, args.port), Handler)
    except OSError as error:
        if error.errno == errno.EADDRINUSE:
            print("serve: port %d on %s is in use: stop what serves there, or pick another port (WEB_PORT=...)"
                  % (args.port, args.bind), file=sys.stderr)
        else:
            print("serve: cannot serve on %s port %d: %s" % (args.bind, args.port, error.strerror or error),
                  file=sys.stderr)
        return 1
    host, port = server.server_address[:2]
    print("Serving HTTP on %s port %d (http://%s:%d/): Ctrl+C stops serving" % (host, port, host, port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
