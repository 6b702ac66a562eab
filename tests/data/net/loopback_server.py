#!/usr/bin/env python3
"""A loopback HTTP(S) server for the transfer tests: prints "PORT <n>" and serves on
127.0.0.1 until its standard input closes."""
import base64
import socketserver
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

BLOCK = bytes(i % 251 for i in range(1 << 20))
ARGS = dict(zip(sys.argv[1::2], sys.argv[2::2]))
SEEN = []


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, status, body=b"", headers=(), length=True):
        self.send_response(status)
        for k, v in headers:
            self.send_header(k, v)
        if length:
            self.send_header("Content-Length", str(len(body)))
        else:
            self.send_header("Connection", "close")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def stream(self, size, length=True):
        self.send_response(200)
        if length:
            self.send_header("Content-Length", str(size))
        else:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        if self.command == "HEAD":
            return
        left = size
        while left > 0:
            n = min(left, len(BLOCK))
            self.wfile.write(BLOCK[:n])
            left -= n

    def authorized(self, header, user, password):
        value = self.headers.get(header, "")
        return value == "Basic " + base64.b64encode(f"{user}:{password}".encode()).decode()

    def handle_any(self):
        body = b""
        if "Content-Length" in self.headers:
            body = self.rfile.read(int(self.headers["Content-Length"]))
        path = self.path
        SEEN.append(f"{self.command} {path} auth={'Authorization' in self.headers}")
        if path.startswith("http://"):  # used as a proxy
            if not self.authorized("Proxy-Authorization", "puser", "ppass"):
                return self.reply(407, b"proxy auth", [("Proxy-Authenticate", 'Basic realm="p"')])
            return self.reply(200, f"proxied {path}".encode())
        parts = path.split("?")[0].strip("/").split("/")
        name = parts[0]
        if name == "file":
            return self.stream(int(parts[1]))
        if name == "nolength":
            return self.stream(int(parts[1]), length=False)
        if name == "redirect":
            return self.reply(302, b"moved", [("Location", "/file/100")])
        if name == "status":
            return self.reply(int(parts[1]), b"status page")
        if name == "auth":
            if not self.authorized("Authorization", "user", "secret"):
                return self.reply(401, b"who", [("WWW-Authenticate", 'Basic realm="t"')])
            return self.reply(200, b"welcome")
        if name == "auth-redirect":
            if not self.authorized("Authorization", "user", "secret"):
                return self.reply(401, b"who", [("WWW-Authenticate", 'Basic realm="t"')])
            return self.reply(302, b"moved", [("Location", f"http://localhost:{self.server.server_port}/headers")])
        if name == "headers":
            return self.reply(200, f"auth={'Authorization' in self.headers}".encode())
        if name == "to-plain":
            return self.reply(302, b"moved", [("Location", f"http://127.0.0.1:{ARGS.get('--plain-port', '1')}/file/11")])
        if name.split(";")[0] == "echo":
            return self.reply(200, f"{self.command} {path}\n".encode() + body)
        if name == "trickle":  # trickle/<seconds>[/nolength]: a byte every tenth of a second
            seconds = float(parts[1])
            count = int(seconds * 10)
            self.send_response(200)
            if len(parts) > 2 and parts[2] == "nolength":
                self.send_header("Connection", "close")
                self.close_connection = True
            else:
                self.send_header("Content-Length", str(count))
            self.end_headers()
            for _ in range(count):
                self.wfile.write(b"x")
                self.wfile.flush()
                time.sleep(0.1)
            return
        if name == "stall":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.write(b"x")
            self.wfile.flush()
            # Silent until the client gives up (it closes the connection) or the seconds pass.
            self.connection.settimeout(float(parts[1]) if len(parts) > 1 else 10)
            try:
                self.connection.recv(1)
            except OSError:
                pass
            self.close_connection = True  # the reply ends short
            return
        if name == "pause":  # pause/<bytes>/<seconds>: the bytes, a quiet spell, 50 more
            first, seconds = int(parts[1]), float(parts[2])
            self.send_response(200)
            self.send_header("Content-Length", str(first + 50))
            self.end_headers()
            try:
                self.wfile.write(BLOCK[:first])
                self.wfile.flush()
                time.sleep(seconds)
                self.wfile.write(BLOCK[first:first + 50])
                self.wfile.flush()
            except OSError:  # the client gave up
                self.close_connection = True
            return
        if name == "seen":
            return self.reply(200, "\n".join(SEEN).encode())
        return self.reply(404, b"missing")

    do_GET = do_HEAD = do_POST = handle_any


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    server = Server(("127.0.0.1", 0), Handler)
    if "--cert" in ARGS:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(ARGS["--cert"], ARGS["--key"])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(f"PORT {server.server_port}", flush=True)
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
