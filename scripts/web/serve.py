#!/usr/bin/env python3
"""Serves the browser build. Usage: serve.py DIR HOST PORT.

HOST 127.0.0.1 keeps it to this computer; 0.0.0.0 lets a phone on the same network open it."""
import functools
import http.server
import socket
import sys

directory, host, port = sys.argv[1], sys.argv[2], int(sys.argv[3])


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
                      ".webmanifest": "application/manifest+json"}

    def end_headers(self):
        # A rebuilt game is picked up on the next load.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


def address_for_phone():
    """This computer's address on the local network, as a phone would reach it."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        try:
            s.connect(("192.0.2.1", 9))  # no packet is sent; this only picks the outgoing interface
            return s.getsockname()[0]
        except OSError:
            return "this-computer"


shown = address_for_phone() if host in ("0.0.0.0", "") else host
print(f"serve-web: open http://{shown}:{port}/dropline.html (Ctrl+C stops)", flush=True)
server = http.server.ThreadingHTTPServer((host, port), functools.partial(Handler, directory=directory))
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
