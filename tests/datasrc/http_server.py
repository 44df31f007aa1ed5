"""A small HTTP server for the URL tests, on 127.0.0.1 and a free port.

Usage: http_server.py PORT_FILE [DIR]   (writes the port number there once listening)
  /files/P      the file P below DIR
  /data/N       N bytes (byte i is i % 251) with their length, sent in 16 KiB pieces
  /redirect/N   a redirect to /data/N
  /cut          announces 100000 bytes, sends 1000 and closes the connection
  /endless      a body without a length that goes on (up to 256 MiB or 60 s)
  /slowfiles/P  as /files/P, sent in 4 KiB pieces with a pause after each
  /files/P.endless  as /endless, whatever is below DIR
  anything else 404
"""
import http.server
import os
import socket
import sys
import time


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

    def do_GET(self):
        parts = self.path.split("?")[0].strip("/").split("/")
        if len(parts) == 2 and parts[0] == "data" and parts[1].isdigit():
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
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if parts[0] == "files":
                self.wfile.write(body)
                return
            for start in range(0, len(body), 4096):
                self.wfile.write(body[start:start + 4096])
                self.wfile.flush()
                time.sleep(0.001)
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
    server = Server(("127.0.0.1", 0), Handler)
    temporary = sys.argv[1] + ".tmp"
    with open(temporary, "w") as out:
        out.write(str(server.server_address[1]))
    os.rename(temporary, sys.argv[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
