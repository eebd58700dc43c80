import http.server
import json
import mimetypes
import os
import sys
import threading
import urllib.parse

from .wait import wait_until

PAGES = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "pages")


class PageServer:
    """Serves the fixture pages of tests/e2e/pages (plus pages a test adds) on
    127.0.0.1, port 3000 and any extra ports, and collects what the pages
    report with POST /report (a JSON object; see pages/harness.js)."""

    def __init__(self, ports=(3000,), pages_dir=PAGES):
        self.ports = ports
        self.pages_dir = pages_dir
        self.extra_pages = {}
        self.responders = {}
        self._reports = []
        self._requests = []
        self._lock = threading.Condition()
        self._servers = []

    def add_page(self, path, body, content_type="text/html; charset=utf-8", times=None, headers=None, status=200):
        """Serves `body` at `path` instead of a fixture file; `times` limits how
        often; `headers` (a dict) are added to the response, with `status`."""
        data = body.encode("utf-8") if isinstance(body, str) else body
        self.extra_pages[path] = [content_type, data, times, headers or {}, status]

    def add_responder(self, path, respond):
        """Answers GET `path` with what `respond(query)` returns, a (content
        type, body) pair; `query` is the parsed query string. It runs on the
        request's own thread and may block, as a long poll does."""
        self.responders[path] = respond

    def add_redirect(self, path, location):
        """Answers `path` with a 302 to `location`."""
        self.add_page(path, b"", content_type="text/plain", headers={"Location": location}, status=302)

    def start(self):
        owner = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def _note(self):
                with owner._lock:
                    owner._requests.append({"method": self.command, "path": self.path,
                                            "host": self.headers.get("Host", "")})
                    owner._lock.notify_all()

            def _send(self, status, content_type, body, headers=None):
                self.send_response(status)
                self.send_header("Content-Type", content_type)
                for name, value in (headers or {}).items():
                    self.send_header(name, value)
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                self.wfile.write(body)

            def do_GET(self):
                self._note()
                parts = urllib.parse.urlsplit(self.path)
                path = parts.path
                respond = owner.responders.get(path)
                if respond:
                    content_type, body = respond(urllib.parse.parse_qs(parts.query))
                    return self._send(200, content_type, body.encode("utf-8") if isinstance(body, str) else body)
                with owner._lock:
                    extra = owner.extra_pages.get(path)
                    if extra and extra[2] is not None:
                        extra[2] -= 1
                        if extra[2] < 0:
                            extra = None
                if extra:
                    return self._send(extra[4], extra[0], extra[1], extra[3])
                relative = "index.html" if path == "/" else path.lstrip("/")
                file = os.path.realpath(os.path.join(owner.pages_dir, relative))
                if not file.startswith(os.path.realpath(owner.pages_dir) + os.sep) or not os.path.isfile(file):
                    return self._send(404, "text/plain", b"not found")
                content_type = mimetypes.guess_type(file)[0] or "application/octet-stream"
                if content_type.startswith("text/") or content_type.endswith("javascript"):
                    content_type += "; charset=utf-8"
                with open(file, "rb") as handle:
                    self._send(200, content_type, handle.read())

            def do_POST(self):
                self._note()
                length = int(self.headers.get("Content-Length", "0") or 0)
                body = self.rfile.read(length)
                if urllib.parse.urlsplit(self.path).path != "/report":
                    return self._send(404, "text/plain", b"not found")
                try:
                    report = json.loads(body.decode("utf-8"))
                except ValueError:
                    return self._send(400, "text/plain", b"bad report")
                report["_port"] = self.server.server_port
                with owner._lock:
                    owner._reports.append(report)
                    owner._lock.notify_all()
                self._send(204, "text/plain", b"")

        class Server(http.server.ThreadingHTTPServer):
            daemon_threads = True
            allow_reuse_address = True

            def handle_error(self, request, client_address):
                # A page's process that ends drops its open connections.
                if not isinstance(sys.exc_info()[1], (ConnectionResetError, BrokenPipeError)):
                    super().handle_error(request, client_address)

        def bind(port):
            try:
                return Server(("127.0.0.1", port), Handler)
            except OSError:
                return None

        for port in self.ports:
            # The application address is fixed at build time, so the port is too:
            # on a shared machine another run may hold it for a while.
            server = wait_until(lambda: bind(port), timeout=180, interval=0.5, what=f"port {port} to be free")
            threading.Thread(target=server.serve_forever, daemon=True).start()
            self._servers.append(server)
        return self

    def stop(self):
        for server in self._servers:
            server.shutdown()
            server.server_close()

    def reports(self, kind=None):
        with self._lock:
            return [r for r in self._reports if kind is None or r.get("kind") == kind]

    def requests(self):
        with self._lock:
            return list(self._requests)

    def wait_for_report(self, match=lambda report: True, kind=None, after=0, timeout=60, what=None):
        """The first report (from index `after` on) of that kind that `match` accepts."""
        def find():
            for report in self.reports()[after:]:
                if (kind is None or report.get("kind") == kind) and match(report):
                    return report
            return None
        return wait_until(find, timeout=timeout, what=what or f"a '{kind or 'any'}' report from a page")

    def report_count(self):
        with self._lock:
            return len(self._reports)
