"""SMTP servers on the loopback for the mail service's tests.

usage: smtp_server.py <folder>

Starts, each on a free port:
  - an aiosmtpd server that requires AUTH (user "vlfeed", password
    "Vf3k9Qz7p"; PLAIN and LOGIN offered);
  - the same with LOGIN only;
  - a server that accepts connections and never says a word;
  - a server that greets, answers EHLO and refuses everything after it;
and finds a port where nothing listens. Writes the ports to <folder>/ports as
shell assignments, then serves until SIGTERM. Every mail that arrives is kept
as <n>.eml (as received), <n>.subject and <n>.body (decoded bytes, by
Python's own MIME parser), <n>.charset and <n>.envelope.
"""
import email
import email.header
import os
import signal
import socket
import sys
import threading
import logging
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult

warnings.simplefilter("ignore")
logging.disable(logging.WARNING)

USER = b"vlfeed"
PASSWORD = b"Vf3k9Qz7p"

folder = sys.argv[1]
count = 0
lock = threading.Lock()


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def authenticate(server, session, envelope, mechanism, data):
    ok = data.login == USER and data.password == PASSWORD
    return AuthResult(success=ok, handled=False)


class Keeper:
    async def handle_DATA(self, server, session, envelope):
        global count
        with lock:
            count += 1
            n = count
        raw = envelope.original_content
        message = email.message_from_bytes(raw)
        subject = b""
        for part, charset in email.header.decode_header(message.get("Subject", "")):
            subject += part if isinstance(part, bytes) else part.encode("ascii")
        base = os.path.join(folder, str(n))
        with open(base + ".eml", "wb") as f:
            f.write(raw)
        with open(base + ".subject", "wb") as f:
            f.write(subject)
        with open(base + ".body", "wb") as f:
            f.write(message.get_payload(decode=True) or b"")
        with open(base + ".charset", "w") as f:
            f.write(message.get_content_charset() or "")
        with open(base + ".envelope", "w") as f:
            f.write(envelope.mail_from + "\n" + "\n".join(envelope.rcpt_tos) + "\n")
        return "250 2.0.0 kept as %d" % n


def start(exclude=()):
    port = free_port()
    c = Controller(Keeper(), hostname="127.0.0.1", port=port, authenticator=authenticate,
                   auth_required=True, auth_require_tls=False, auth_exclude_mechanism=list(exclude))
    c.start()
    return c, port


def silent():
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(("127.0.0.1", 0))
    s.listen(8)
    held = []

    def accept():
        while True:
            conn, _ = s.accept()
            held.append(conn)

    threading.Thread(target=accept, daemon=True).start()
    return s, s.getsockname()[1]


def refusing():
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(("127.0.0.1", 0))
    s.listen(8)

    def talk(conn):
        with conn, conn.makefile("rb") as lines:
            conn.sendall(b"220 refusing ESMTP\r\n")
            for line in lines:
                verb = line[:4].upper()
                if verb == b"QUIT":
                    conn.sendall(b"221 bye\r\n")
                    return
                conn.sendall(b"250 refusing\r\n" if verb == b"EHLO" else b"554 5.7.1 no mail today\r\n")

    def accept():
        while True:
            conn, _ = s.accept()
            threading.Thread(target=talk, args=(conn,), daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()
    return s, s.getsockname()[1]


both, both_port = start()
login, login_port = start(exclude=["PLAIN"])
quiet, quiet_port = silent()
no, no_port = refusing()
closed_port = free_port()

with open(os.path.join(folder, "ports.part"), "w") as f:
    f.write("VEL_SMTP_PORT=%d\nVEL_SMTP_LOGIN_PORT=%d\nVEL_SMTP_SILENT_PORT=%d\nVEL_SMTP_CLOSED_PORT=%d\n"
            "VEL_SMTP_REFUSING_PORT=%d\n" % (both_port, login_port, quiet_port, closed_port, no_port))
os.rename(os.path.join(folder, "ports.part"), os.path.join(folder, "ports"))

stop = threading.Event()
signal.signal(signal.SIGTERM, lambda *_: stop.set())
signal.signal(signal.SIGINT, lambda *_: stop.set())
stop.wait()
both.stop()
login.stop()
quiet.close()
no.close()
