#!/usr/bin/env python3
"""The test programs' HTTP/1.1 server: fixture files, well-formed answers and faulty ones.

Usage: test_http_server.py PORTFILE [ROOT]
Listens on 127.0.0.1 on a free port, writes the port number into PORTFILE once it accepts
connections, and serves until asked for /quit or until it has run for MAX_LIFETIME seconds,
so that a test that dies never leaves it behind. Every request path is appended to
ROOT/requests.log (ROOT: the current folder unless given) before it is answered.

Paths:
  /files/NAME    the file ROOT/NAME (an index, a package; NAME may hold folders) with its length;
                 404 when missing or outside ROOT
  /status/CODE   that status with a short page and its length
  /missing       404 with a short page
  /big           200, 1 MiB body
  /chunked       200, chunked transfer encoding, no Content-Length
  /short         200, Content-Length 1000, 400 bytes, then close
  /long          200, Content-Length 100, 300 bytes, then close
  /reset         200, Content-Length 1000, 100 bytes, then a reset (RST)
  /slow/N        200, Content-Length N, 1024-byte pieces 40 ms apart
  /drip/N        200, Content-Length N, 16-byte pieces 500 ms apart (never silent for a receive
                 time-out, yet a 4096-byte read waits a minute for its bytes)
  /stall-body    200, Content-Length 1000, 100 bytes, then silence for STALL seconds, then close
  /stall-head    no answer for STALL seconds, then close
  /late-end/N    200, Content-Length N and chunked transfer encoding: the N bytes at once in one
                 chunk, and 0.2 s later the line "sent /late-end/N" in the request log (the
                 client has had the bytes); the last chunk only once ROOT/late-end.go exists (or
                 after STALL seconds, or never when the client closes first): the body has all
                 arrived, its end not yet
  /echo-agent    200, the request's User-Agent and Accept headers as the body ("agent|accept")
  /grows/NAME    200, a body one byte longer at each request of that path (100 bytes at the
                 first): a size query and the download after it disagree on the length
  /endless/REST  200, Content-Length 2147483647 (any REST), then bytes for as long as the client
                 reads them, at an internet server's pace (16 KiB every 10 ms): a client that
                 closes without reading the body may drain what has arrived, never 2 GB
  /quit          200, then the server ends
Bodies of the made-up answers are byte i = (i * 7) % 251.
"""
import os
import select
import socket
import struct
import sys
import threading
import time
import urllib.parse

MAX_LIFETIME = 900
STALL = 30
PERIOD = bytes((i * 7) % 251 for i in range(251))
BIG = (PERIOD * ((1 << 20) // 251 + 1))[:1 << 20]
GROWN = {}
GROWN_LOCK = threading.Lock()
LOG_LOCK = threading.Lock()


def log_line(root, line):
    with LOG_LOCK, open(os.path.join(root, "requests.log"), "a") as log:
        log.write(line + "\n")


def pattern(n):
    return (PERIOD * (n // 251 + 1))[:n]


def head(status, length=None, extra="", content_type="application/octet-stream"):
    text = f"HTTP/1.1 {status}\r\nContent-Type: {content_type}\r\n"
    if length is not None:
        text += f"Content-Length: {length}\r\n"
    return (text + extra + "Connection: close\r\n\r\n").encode()


def read_request(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(4096)
        if not chunk:
            return None, {}
        data += chunk
    lines = data.split(b"\r\n\r\n", 1)[0].decode("latin-1").split("\r\n")
    words = lines[0].split(" ")
    path = words[1] if len(words) > 1 else "/"
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(":")
        headers[name.strip().lower()] = value.strip()
    return path, headers


def reset(conn):
    conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    conn.close()


def page(conn, status, text=b"<html>status</html>"):
    conn.sendall(head(status, len(text), content_type="text/html") + text)


def fixture_path(root, name):
    """ROOT/NAME, NAME possibly in folders ("cloud/VSTSing/a.spj"); None when it leaves ROOT."""
    base = os.path.realpath(root)
    path = os.path.realpath(os.path.join(base, urllib.parse.unquote(name)))
    return path if path.startswith(base + os.sep) else None


def serve_file(conn, root, name):
    path = fixture_path(root, name)
    if path is None or not os.path.isfile(path):
        page(conn, "404 Not Found", b"<html>not here</html>")
        return
    with open(path, "rb") as f:
        body = f.read()
    conn.sendall(head("200 OK", len(body)) + body)


def serve_in_pieces(conn, n, piece, pause):
    body = pattern(n)
    conn.sendall(head("200 OK", n))
    for at in range(0, n, piece):
        conn.sendall(body[at:at + piece])
        time.sleep(pause)


def client_closed(conn, wait):
    """Whether the client closed its end, waiting at most `wait` seconds for a sign."""
    readable, _, _ = select.select([conn], [], [], wait)
    return bool(readable) and conn.recv(1, socket.MSG_PEEK) == b""


def serve_late_end(conn, root, path, n):
    conn.sendall(head("200 OK", n, "Transfer-Encoding: chunked\r\n") + b"%x\r\n" % n + pattern(n) + b"\r\n")
    time.sleep(0.2)
    log_line(root, "sent " + path)
    deadline = time.monotonic() + STALL
    go = os.path.join(root, "late-end.go")
    while not os.path.exists(go) and time.monotonic() < deadline:
        if client_closed(conn, 0.02):
            return
    conn.sendall(b"0\r\n\r\n")


def answer(conn, path, headers, root, stop):
    """Answers one request; False when the connection is already gone."""
    if path.startswith("/files/"):
        serve_file(conn, root, path[len("/files/"):])
    elif path.startswith("/status/"):
        page(conn, f"{int(path[len('/status/'):])} Status")
    elif path == "/missing":
        page(conn, "404 Not Found", b"<html>not here</html>")
    elif path == "/big":
        conn.sendall(head("200 OK", len(BIG)) + BIG)
    elif path == "/chunked":
        body = pattern(300)
        conn.sendall(head("200 OK", None, "Transfer-Encoding: chunked\r\n") +
                     b"%x\r\n" % len(body) + body + b"\r\n0\r\n\r\n")
    elif path == "/short":
        conn.sendall(head("200 OK", 1000) + pattern(400))
    elif path == "/long":
        conn.sendall(head("200 OK", 100) + pattern(300))
    elif path == "/reset":
        conn.sendall(head("200 OK", 1000) + pattern(100))
        time.sleep(0.2)
        reset(conn)
        return False
    elif path.startswith("/slow/"):
        serve_in_pieces(conn, int(path[len("/slow/"):]), 1024, 0.04)
    elif path.startswith("/drip/"):
        serve_in_pieces(conn, int(path[len("/drip/"):]), 16, 0.5)
    elif path == "/stall-body":
        conn.sendall(head("200 OK", 1000) + pattern(100))
        time.sleep(STALL)
    elif path == "/stall-head":
        time.sleep(STALL)
    elif path.startswith("/late-end/"):
        serve_late_end(conn, root, path, int(path[len("/late-end/"):]))
    elif path.startswith("/grows/"):
        with GROWN_LOCK:
            n = GROWN.get(path, 100)
            GROWN[path] = n + 1
        conn.sendall(head("200 OK", n) + pattern(n))
    elif path.startswith("/endless/"):
        conn.sendall(head("200 OK", 0x7FFFFFFF))
        while not stop.is_set():
            conn.sendall(BIG[:16384])
            time.sleep(0.01)
    elif path == "/echo-agent":
        body = f"{headers.get('user-agent', '')}|{headers.get('accept', '')}".encode()
        conn.sendall(head("200 OK", len(body), content_type="text/plain") + body)
    elif path == "/quit":
        conn.sendall(head("200 OK", 0))
        stop.set()
    else:
        conn.sendall(head("400 Bad Request", 0))
    return True


def serve(conn, root, stop):
    open_ = True
    try:
        path, headers = read_request(conn)
        if path is None:
            return
        log_line(root, path)
        open_ = answer(conn, path, headers, root, stop)
    except (OSError, ValueError):
        pass
    finally:
        if open_:
            try:
                conn.close()
            except OSError:
                pass


def main():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    listener.settimeout(0.5)
    port_file = sys.argv[1]
    root = sys.argv[2] if len(sys.argv) > 2 else "."
    with open(port_file + ".tmp", "w") as f:
        f.write(str(listener.getsockname()[1]))
    os.replace(port_file + ".tmp", port_file)   # the test never reads half a number

    stop = threading.Event()
    deadline = time.monotonic() + MAX_LIFETIME
    while not stop.is_set() and time.monotonic() < deadline:
        try:
            conn, _ = listener.accept()
        except socket.timeout:
            continue
        threading.Thread(target=serve, args=(conn, root, stop), daemon=True).start()
    listener.close()


if __name__ == "__main__":
    main()
