#!/usr/bin/env python3
"""A small HTTP/1.1 server for the internet session tests, with well-formed and faulty answers.

Usage: http_server.py PORTFILE
Listens on 127.0.0.1 on a free port, writes the port number into PORTFILE (in the current
folder) once it accepts connections, and serves until asked for /quit or until it has run for
MAX_LIFETIME seconds, so that a test that dies never leaves it behind.

Paths:
  /big          200, 1 MiB body, byte i = (i * 7) % 251
  /missing      404 with a short page
  /short        200, Content-Length 1000, 400 bytes, then the connection is closed
  /stall-body   200, Content-Length 1000, 100 bytes, then silence for STALL seconds, then close
  /stall-head   no answer for STALL seconds, then close
  /reset        200, Content-Length 1000, 100 bytes, then a reset (RST)
  /echo-agent   200, the request's User-Agent and Accept headers as the body
  /quit         200, then the server ends
"""
import os
import socket
import struct
import sys
import threading
import time

MAX_LIFETIME = 600
STALL = 30
PERIOD = bytes((i * 7) % 251 for i in range(251))
BIG = (PERIOD * ((1 << 20) // 251 + 1))[:1 << 20]


def pattern(n):
    return BIG[:n]


def head(status, length, content_type="application/octet-stream"):
    return (f"HTTP/1.1 {status}\r\nContent-Type: {content_type}\r\n"
            f"Content-Length: {length}\r\nConnection: close\r\n\r\n").encode()


def read_request(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(4096)
        if not chunk:
            return None, {}
        data += chunk
    lines = data.split(b"\r\n\r\n", 1)[0].decode("latin-1").split("\r\n")
    path = lines[0].split(" ")[1] if len(lines[0].split(" ")) > 1 else "/"
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(":")
        headers[name.strip().lower()] = value.strip()
    return path, headers


def reset(conn):
    conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    conn.close()


def serve(conn, stop):
    try:
        path, headers = read_request(conn)
        if path is None:
            return
        if path == "/big":
            conn.sendall(head("200 OK", len(BIG)) + BIG)
        elif path == "/missing":
            page = b"<html>not here</html>"
            conn.sendall(head("404 Not Found", len(page), "text/html") + page)
        elif path == "/short":
            conn.sendall(head("200 OK", 1000) + pattern(400))
        elif path == "/stall-body":
            conn.sendall(head("200 OK", 1000) + pattern(100))
            time.sleep(STALL)
        elif path == "/stall-head":
            time.sleep(STALL)
        elif path == "/reset":
            conn.sendall(head("200 OK", 1000) + pattern(100))
            time.sleep(0.2)
            reset(conn)
            return
        elif path == "/echo-agent":
            body = f"{headers.get('user-agent', '')}|{headers.get('accept', '')}".encode()
            conn.sendall(head("200 OK", len(body), "text/plain") + body)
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
    port_file = sys.argv[1]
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
        threading.Thread(target=serve, args=(conn, stop), daemon=True).start()
    listener.close()


if __name__ == "__main__":
    main()
