"""SMTP servers on the loopback for the mail service's tests.

usage: smtp_server.py <folder>

The folder holds the certificates that make_certs.sh made. Starts, each on
a free port:
  - an aiosmtpd server that requires AUTH (user "vlfeed", password
    "Vf3k9Qz7p"; PLAIN and LOGIN offered);
  - the same with LOGIN only;
  - the same requiring STARTTLS before AUTH, with the certificate for
    "localhost" of the test CA;
  - two servers that offer STARTTLS with a certificate the client must
    refuse (one of a CA nobody trusts, one of the test CA for another name);
    they accept whatever comes after, in clear or through TLS, and log every
    line to <name>.log ("clear: ..." or "tls: ...");
  - a server that accepts connections and never says a word;
  - a server that greets one byte a second;
  - a server that greets, answers EHLO and refuses everything after it;
and finds a port where nothing listens. Writes the ports to <folder>/ports as
shell assignments, then serves until SIGTERM. Every mail that arrives at an
aiosmtpd server is kept as <n>.eml (as received), <n>.subject and <n>.body
(decoded bytes, by Python's own MIME parser), <n>.charset and <n>.envelope.
"""
import email
import email.header
import os
import signal
import socket
import ssl
import sys
import time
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


def tls_context(name):
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(os.path.join(folder, name + ".pem"), os.path.join(folder, name + ".key"))
    return context


def start(exclude=(), tls=None):
    port = free_port()
    secure = dict(tls_context=tls_context(tls), require_starttls=True) if tls else {}
    c = Controller(Keeper(), hostname="127.0.0.1", port=port, authenticator=authenticate, auth_required=True,
                   auth_require_tls=bool(tls), auth_exclude_mechanism=list(exclude), **secure)
    c.start()
    return c, port


def listening():
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(("127.0.0.1", 0))
    s.listen(8)
    return s, s.getsockname()[1]


def serve(s, talk):
    def accept():
        while True:
            conn, _ = s.accept()
            threading.Thread(target=talk, args=(conn,), daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()


def recording(name, certificate):
    """Offers STARTTLS and AUTH in clear; says yes to everything."""
    s, port = listening()
    context = tls_context(certificate)
    log = os.path.join(folder, name + ".log")
    open(log, "wb").close()

    def talk(conn):
        stream, how = conn, b"clear"
        try:
            stream.sendall(b"220 recording ESMTP\r\n")
            lines = stream.makefile("rb")
            in_data = False
            while True:
                line = lines.readline()
                if not line:
                    break
                with lock, open(log, "ab") as f:
                    f.write(how + b": " + line.rstrip(b"\r\n") + b"\n")
                verb = line[:8].upper().strip()
                if in_data:
                    if line.rstrip(b"\r\n") == b".":
                        in_data = False
                        stream.sendall(b"250 kept\r\n")
                elif verb.startswith(b"EHLO"):
                    tls = b"250-STARTTLS\r\n" if how == b"clear" else b""
                    stream.sendall(b"250-recording\r\n" + tls + b"250 AUTH PLAIN LOGIN\r\n")
                elif verb == b"STARTTLS":
                    stream.sendall(b"220 go ahead\r\n")
                    stream = context.wrap_socket(conn, server_side=True)
                    lines, how = stream.makefile("rb"), b"tls"
                elif verb.startswith(b"AUTH"):
                    stream.sendall(b"235 welcome\r\n")
                elif verb == b"DATA":
                    in_data = True
                    stream.sendall(b"354 go on\r\n")
                elif verb == b"QUIT":
                    stream.sendall(b"221 bye\r\n")
                    break
                else:
                    stream.sendall(b"250 ok\r\n")
        except (OSError, ssl.SSLError):
            pass
        finally:
            conn.close()

    serve(s, talk)
    return s, port


def trickling():
    s, port = listening()

    def talk(conn):
        try:
            for byte in b"220 trickling ESMTP\r\n" * 100:
                conn.sendall(bytes([byte]))
                time.sleep(1)
        except OSError:
            pass

    serve(s, talk)
    return s, port


def silent():
    s, port = listening()
    held = []

    def accept():
        while True:
            conn, _ = s.accept()
            held.append(conn)

    threading.Thread(target=accept, daemon=True).start()
    return s, port


def refusing():
    s, port = listening()

    def talk(conn):
        with conn, conn.makefile("rb") as lines:
            conn.sendall(b"220 refusing ESMTP\r\n")
            for line in lines:
                verb = line[:4].upper()
                if verb == b"QUIT":
                    conn.sendall(b"221 bye\r\n")
                    return
                conn.sendall(b"250 refusing\r\n" if verb == b"EHLO" else b"554 5.7.1 no mail today\r\n")

    serve(s, talk)
    return s, port


both, both_port = start()
login, login_port = start(exclude=["PLAIN"])
secure, secure_port = start(tls="localhost")
untrusted, untrusted_port = recording("untrusted", "untrusted")
elsewhere, elsewhere_port = recording("elsewhere", "elsewhere")
quiet, quiet_port = silent()
slow, slow_port = trickling()
no, no_port = refusing()
closed_port = free_port()

ports = dict(PORT=both_port, LOGIN_PORT=login_port, TLS_PORT=secure_port, UNTRUSTED_PORT=untrusted_port,
             ELSEWHERE_PORT=elsewhere_port, SILENT_PORT=quiet_port, TRICKLING_PORT=slow_port,
             CLOSED_PORT=closed_port, REFUSING_PORT=no_port)
with open(os.path.join(folder, "ports.part"), "w") as f:
    f.write("".join("VEL_SMTP_%s=%d\n" % item for item in ports.items()))
os.rename(os.path.join(folder, "ports.part"), os.path.join(folder, "ports"))

stop = threading.Event()
signal.signal(signal.SIGTERM, lambda *_: stop.set())
signal.signal(signal.SIGINT, lambda *_: stop.set())
stop.wait()
for controller in (both, login, secure):
    controller.stop()
for s in (untrusted, elsewhere, quiet, slow, no):
    s.close()
