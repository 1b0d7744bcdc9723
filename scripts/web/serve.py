#!/usr/bin/env python3
"""Serves the web page from a folder on 127.0.0.1 only: the right types (a
.wasm must be application/wasm to compile while it downloads), the gzip copy
of a file to a browser that takes it, and no caching of the page itself and
its service worker, so a new build is seen on the next visit.
    serve.py FOLDER [--port N] [--extra DIR]   (--extra: more files under /extra/, for tests)"""
import argparse
import http.server
import os
import sys
from pathlib import Path

TYPES = {".wasm": "application/wasm", ".data": "application/octet-stream", ".js": "text/javascript",
         ".webmanifest": "application/manifest+json", ".json": "application/json", ".html": "text/html",
         ".png": "image/png", ".svg": "image/svg+xml"}
NO_CACHE = {"", "index.html", "sw.js", "manifest.webmanifest"}


def handler(root, extra):
    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def resolve(self):
            path = self.path.split("?", 1)[0].split("#", 1)[0]
            base, rel = root, path.lstrip("/")
            if extra and rel.startswith("extra/"):
                base, rel = extra, rel[len("extra/"):]
            if rel in ("", "."):
                rel = "index.html"
            f = (base / rel).resolve()
            # Nothing outside the folder, whatever the path says.
            if base != f and base not in f.parents:
                return None
            return f if f.is_file() else None

        def do_GET(self):
            self.send(True)

        def do_HEAD(self):
            self.send(False)

        def send(self, body):
            f = self.resolve()
            if f is None:
                self.send_error(404)
                return
            gz = f.with_name(f.name + ".gz")
            packed = "gzip" in self.headers.get("Accept-Encoding", "") and gz.is_file()
            data = (gz if packed else f).read_bytes()
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(f.suffix, "application/octet-stream"))
            self.send_header("Content-Length", str(len(data)))
            if packed:
                self.send_header("Content-Encoding", "gzip")
            self.send_header("Vary", "Accept-Encoding")
            name = f.relative_to(root).as_posix() if root in f.parents else ""
            self.send_header("Cache-Control", "no-cache" if name in NO_CACHE or f.name in NO_CACHE else "max-age=60")
            self.send_header("X-Content-Type-Options", "nosniff")
            self.end_headers()
            if body:
                self.wfile.write(data)

    return Handler


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("folder", type=Path)
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--extra", type=Path)
    a = ap.parse_args()
    root = a.folder.resolve()
    if not (root / "index.html").is_file():
        sys.exit(f"serve: no page in {root}: build it with bash scripts/web.sh --build")
    extra = a.extra.resolve() if a.extra else None
    server = http.server.ThreadingHTTPServer(("127.0.0.1", a.port), handler(root, extra))
    print(f"Recycle Workshop: http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
