#!/usr/bin/python3
"""Serves the browser page as built (scripts/web.sh): each file as its precompressed NAME.br or
NAME.gz when the browser accepts that encoding, with the right type, and the page's entry files
and everything revalidated before it is used again. Only files inside the folder are served; the listener is
127.0.0.1 unless told otherwise (a phone on the same network: --bind 0.0.0.0; note that a
service worker, and so offline play, needs https or localhost).

    web/serve.py [--port 8080] [--bind 127.0.0.1] [PAGE_FOLDER]     (default build/web/page)

It prints "serving http://HOST:PORT/" once it listens (--port 0 picks a free port).
"""
import argparse
import functools
import http.server
import os
import pathlib
import sys

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
         ".pack": "application/octet-stream", ".webmanifest": "application/manifest+json", ".png": "image/png"}
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


class PageHandler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's address
            path = os.path.join(path, "index.html")
        root = os.path.realpath(self.directory)
        real = os.path.realpath(path)
        if os.path.commonpath([root, real]) != root or not os.path.isfile(real):
            self.send_error(404)
            return None
        accepted = {p.split(";")[0].strip() for p in self.headers.get("Accept-Encoding", "").split(",")}
        sent, encoding = real, None
        for name, ext in ENCODINGS:
            if name in accepted and os.path.isfile(real + ext):
                sent, encoding = real + ext, name
                break
        stat = os.stat(sent)
        etag = '"%x-%x%s"' % (int(stat.st_mtime_ns), stat.st_size, "-" + encoding if encoding else "")
        if etag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            self.send_response(304)
            self.send_header("ETag", etag)
            self.end_headers()
            return None
        f = open(sent, "rb")
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(pathlib.Path(real).suffix, "application/octet-stream"))
        self.send_header("Content-Length", str(stat.st_size))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", self.date_time_string(int(stat.st_mtime)))
        # The file names do not change with a build: every file is checked with the server
        # before it is used again (a 304 when it is the same); the service worker keeps the page
        # for offline play.
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        return f

    def log_message(self, fmt, *args):
        if os.environ.get("NAILSALON_SERVE_LOG"):
            super().log_message(fmt, *args)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("folder", nargs="?", default=str(pathlib.Path(__file__).resolve().parent.parent / "build/web/page"))
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--bind", default="127.0.0.1")
    args = ap.parse_args()
    if not os.path.isfile(os.path.join(args.folder, "index.html")):
        sys.exit(f"serve: no page in {args.folder} (build it with scripts/web.sh)")
    handler = functools.partial(PageHandler, directory=args.folder)
    with http.server.ThreadingHTTPServer((args.bind, args.port), handler) as server:
        host, port = server.server_address[:2]
        print(f"serving http://{host}:{port}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
