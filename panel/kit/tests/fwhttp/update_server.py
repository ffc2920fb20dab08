#!/usr/bin/env python3
"""The update server of the firmware and download tests: fixture files and faulty answers.

Usage: update_server.py PORTFILE ROOT
Listens on 127.0.0.1 on a free port, writes the port into PORTFILE once it accepts
connections, and serves until /quit or MAX_LIFETIME seconds, so that a test that dies never
leaves it behind. Every request path is appended to ROOT/requests.log before it is answered.

Paths:
  /files/NAME    the file ROOT/NAME (an index, a package) with its length; 404 when missing
  /status/CODE   that status with a short page and its length
  /chunked       200, chunked transfer encoding, no Content-Length
  /short         200, Content-Length 1000, 400 bytes, then close
  /long          200, Content-Length 100, 300 bytes, then close
  /reset         200, Content-Length 1000, 100 bytes, then a reset (RST)
  /slow/N        200, Content-Length N, 1024-byte pieces 40 ms apart
  /quit          200, then the server ends
Bodies of the made-up answers are byte i = (i * 7) % 251.
"""
import os
import socket
import struct
import sys
import threading
import time

MAX_LIFETIME = 900


def pattern(n):
    return bytes((i * 7) % 251 for i in range(n))


def head(status, length=None, extra=""):
    text = f"HTTP/1.1 {status}\r\nContent-Type: application/octet-stream\r\n"
    if length is not None:
        text += f"Content-Length: {length}\r\n"
    return (text + extra + "Connection: close\r\n\r\n").encode()


def read_path(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(4096)
        if not chunk:
            return None
        data += chunk
    parts = data.split(b"\r\n", 1)[0].decode("latin-1").split(" ")
    return parts[1] if len(parts) > 1 else "/"


def reset(conn):
    conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    conn.close()


def serve_file(conn, root, name):
    path = os.path.join(root, os.path.basename(name))
    if not os.path.isfile(path):
        page = b"<html>not here</html>"
        conn.sendall(head("404 Not Found", len(page)) + page)
        return
    with open(path, "rb") as f:
        body = f.read()
    conn.sendall(head("200 OK", len(body)) + body)


def serve(conn, root, stop, log_lock):
    try:
        path = read_path(conn)
        if path is None:
            return
        with log_lock, open(os.path.join(root, "requests.log"), "a") as log:
            log.write(path + "\n")
        if path.startswith("/files/"):
            serve_file(conn, root, path[len("/files/"):])
        elif path.startswith("/status/"):
            code = int(path[len("/status/"):])
            page = b"<html>status</html>"
            conn.sendall(head(f"{code} Status", len(page)) + page)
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
            return
        elif path.startswith("/slow/"):
            n = int(path[len("/slow/"):])
            body = pattern(n)
            conn.sendall(head("200 OK", n))
            for at in range(0, n, 1024):
                conn.sendall(body[at:at + 1024])
                time.sleep(0.04)
        elif path == "/quit":
            conn.sendall(head("200 OK", 0))
            stop.set()
        else:
            conn.sendall(head("400 Bad Request", 0))
    except OSError:
        pass
    finally:
        try:
            conn.close()
        except OSError:
            pass


def main():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    listener.settimeout(0.5)
    port_file, root = sys.argv[1], sys.argv[2]
    with open(port_file + ".tmp", "w") as f:
        f.write(str(listener.getsockname()[1]))
    os.replace(port_file + ".tmp", port_file)   # the test never reads half a number

    stop = threading.Event()
    log_lock = threading.Lock()
    deadline = time.monotonic() + MAX_LIFETIME
    while not stop.is_set() and time.monotonic() < deadline:
        try:
            conn, _ = listener.accept()
        except socket.timeout:
            continue
        threading.Thread(target=serve, args=(conn, root, stop, log_lock), daemon=True).start()
    listener.close()


if __name__ == "__main__":
    main()
