"""A small HTTP server for the URL tests, on 127.0.0.1 and a free port.

Usage: http_server.py PORT_FILE [DIR] [--tls CERT KEY]
  Writes the port number to PORT_FILE once listening, and one line per request to
  PORT_FILE.log: the path and the Range header ("-" without one). With --tls it
  speaks https with the certificate chain CERT and its key KEY.
  /files/P      the file P below DIR
  /data/N       N bytes (byte i is i % 251) with their length, sent in 16 KiB pieces
  /redirect/N   a redirect to /data/N
  /goto/URL     a redirect to URL
  /cut          announces 100000 bytes, sends 1000 and closes the connection
  /endless      a body without a length that goes on (up to 256 MiB or 60 s)
  /slowfiles/P  as /files/P, sent in 4 KiB pieces with a pause after each
  /files/P.endless  as /endless, whatever is below DIR
  /cut/K/REST   as /REST, but the first K requests of the path are cut off after
                part of what they announce
  /norange/REST as /REST, answering a range request with the whole body (200)
  /shifted/REST as /REST, answering a range request with the bytes from one earlier
  anything else 404
/files/ and /data/ answer "Range: bytes=A-" with 206 and the bytes from A on.
"""
import http.server
import os
import re
import socket
import ssl
import sys
import threading
import time

cuts_made = {}
lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body(self, length, sent):
        self.send_response(200)
        self.send_header("Content-Length", str(length))
        self.end_headers()
        body = bytes(i % 251 for i in range(sent))
        for start in range(0, sent, 16384):
            self.wfile.write(body[start:start + 16384])
            self.wfile.flush()
            time.sleep(0.002)

    def send_ranged(self, body, piece, pause, honour_range, cut, shift=0):
        """Sends body, or its tail when asked for a range; cut sends a third of it."""
        match = re.fullmatch(r"bytes=(\d+)-", self.headers.get("Range", ""))
        start = max(0, int(match.group(1)) - shift) if match and honour_range else 0
        if start > len(body):
            self.send_response(416)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if start > 0 or (match and honour_range):
            self.send_response(206)
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, len(body) - 1, len(body)))
        else:
            self.send_response(200)
        self.send_header("Content-Length", str(len(body) - start))
        self.end_headers()
        end = start + (len(body) - start) // 3 if cut else len(body)
        for at in range(start, end, piece):
            self.wfile.write(body[at:min(at + piece, end)])
            self.wfile.flush()
            time.sleep(pause)
        if cut:
            self.connection.shutdown(socket.SHUT_RDWR)
            self.close_connection = True

    def do_GET(self):
        with open(sys.argv[1] + ".log", "a") as log:
            log.write("%s %s\n" % (self.path, self.headers.get("Range", "-")))
        if self.path.startswith("/goto/"):
            self.send_response(302)
            self.send_header("Location", self.path[len("/goto/"):])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        parts = self.path.split("?")[0].strip("/").split("/")
        cut = honour_range = True
        key = self.path
        if len(parts) > 2 and parts[0] == "cut" and parts[1].isdigit():
            with lock:
                cuts_made[key] = cuts_made.get(key, 0) + 1
                cut = cuts_made[key] <= int(parts[1])
            parts = parts[2:]
        else:
            cut = False
        shift = 0
        if parts[0] == "norange":
            honour_range = False
            parts = parts[1:]
        elif parts[0] == "shifted":
            shift = 1
            parts = parts[1:]
        if len(parts) == 2 and parts[0] == "data" and parts[1].isdigit():
            if cut or "Range" in self.headers:
                self.send_ranged(bytes(i % 251 for i in range(int(parts[1]))), 16384, 0.002, honour_range, cut, shift)
            else:
                self.send_body(int(parts[1]), int(parts[1]))
        elif len(parts) == 2 and parts[0] == "redirect":
            self.send_response(302)
            self.send_header("Location", "/data/" + parts[1])
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif parts == ["endless"] or (parts[0] == "files" and parts[-1].endswith(".endless")):
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            self.close_connection = True
            piece = bytes(65536)
            deadline = time.time() + 60
            try:
                for _ in range(4096):
                    if time.time() > deadline:
                        break
                    self.wfile.write(piece)
            except OSError:
                pass
        elif parts[0] in ("files", "slowfiles") and len(sys.argv) > 2 and ".." not in parts:
            path = os.path.join(sys.argv[2], *parts[1:])
            if not os.path.isfile(path):
                self.send_response(404)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            with open(path, "rb") as f:
                body = f.read()
            if parts[0] == "files":
                self.send_ranged(body, len(body) or 1, 0, honour_range, cut)
            else:
                self.send_ranged(body, 4096, 0.001, honour_range, cut)
        elif parts == ["cut"]:
            self.send_body(100000, 1000)
            self.connection.shutdown(socket.SHUT_RDWR)
            self.close_connection = True
        else:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        pass  # a client that went away (a killed run) is no news


def main():
    args = sys.argv[1:]
    tls = None
    if "--tls" in args:
        at = args.index("--tls")
        tls = args[at + 1:at + 3]
        del args[at:at + 3]
        sys.argv[1:] = args
    server = Server(("127.0.0.1", 0), Handler)
    if tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(tls[0], tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    temporary = sys.argv[1] + ".tmp"
    with open(temporary, "w") as out:
        out.write(str(server.server_address[1]))
    os.rename(temporary, sys.argv[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
