"""A careless static host for the site tests: the page as text/html, every other file with one type.

    typeless_server.py TYPE FOLDER      TYPE "" sends no Content-Type at all

Serves on a port the system picks, on 127.0.0.1, and says so on its first line as http.server does.
"""
import http.server
import os
import sys

kind, folder = sys.argv[1], os.path.abspath(sys.argv[2])


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=folder, **kwargs)

    def guess_type(self, path):
        return "text/html" if path.endswith(".html") else kind

    def send_header(self, keyword, value):
        if keyword.lower() == "content-type" and value == "":
            return
        super().send_header(keyword, value)

    def log_message(self, format, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print("Serving HTTP on 127.0.0.1 port %d" % server.server_address[1], flush=True)
server.serve_forever()
