"""SMTP server of the stock e-mail tests: three listeners on 127.0.0.1 (implicit TLS, STARTTLS, plain),
AUTH against one account, each message delivered as a JSON file into the given folder.

usage: smtp_server.py FOLDER CERT KEY ACCOUNT PASSWORD
prints "PORTS <implicit> <starttls> <plain>" once the three listen, then runs until killed."""

import email
import email.policy
import json
import os
import re
import ssl
import sys
import threading
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

# The throwaway servers' ports (below the kernel's ephemeral range) come from scripts/ports.py.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from ports import listen_on_free_port  # noqa: E402

# The plain listener is there to test sending without encryption; its AUTH warning is expected.
warnings.filterwarnings("ignore", message="Requiring AUTH while not requiring TLS")
folder, cert, key, account, password = sys.argv[1:6]
count = 0
lock = threading.Lock()


class Deliver:
    async def handle_DATA(self, server, session, envelope):
        global count
        with lock:
            count += 1
            name = os.path.join(folder, "%04d.json" % count)
        message = email.message_from_bytes(envelope.content, policy=email.policy.default)
        body = message.get_body(preferencelist=("html",))
        # The page as a reader that follows its own <meta> declaration shows it.
        raw = (body.get_payload(decode=True) or b"") if body else b""
        declared = re.search(rb'<meta[^>]*charset=([A-Za-z0-9_-]+)', raw)
        as_declared = raw.decode(declared.group(1).decode() if declared else "ascii", errors="replace")
        with open(name + ".tmp", "w", encoding="utf-8") as f:
            json.dump({"from": envelope.mail_from, "to": envelope.rcpt_tos,
                       "subject": str(message["Subject"]),
                       "fromHeader": str(message["From"]),
                       "toHeader": str(message["To"]),
                       "contentType": body.get_content_type() if body else "",
                       "charset": body.get_content_charset() if body else "",
                       "html": body.get_content() if body else "",
                       "htmlAsDeclared": as_declared,
                       "messageId": str(message["Message-ID"] or ""),
                       "date": str(message["Date"] or "")}, f)
        os.rename(name + ".tmp", name)
        return "250 OK"


def authenticate(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and \
        auth_data.login.decode() == account and auth_data.password.decode() == password
    return AuthResult(success=ok, handled=False)


def started(make):
    """A listener made by make(port) and started, on a port of its own (another one when the first is
    taken by the time the listener binds it)."""
    def start(port):
        controller = make(port)
        controller.start()
        return controller
    return listen_on_free_port(start)


context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
context.load_cert_chain(cert, key)
# Every listener refuses mail without a login; the implicit TLS one is encrypted from the first byte.
common = dict(hostname="127.0.0.1", authenticator=authenticate, auth_required=True)
servers = [
    started(lambda port: Controller(Deliver(), port=port, ssl_context=context, auth_require_tls=False, **common)),
    started(lambda port: Controller(Deliver(), port=port, tls_context=context, require_starttls=True, **common)),
    started(lambda port: Controller(Deliver(), port=port, auth_require_tls=False, **common)),
]
ports = [port for _, port in servers]
print("PORTS %d %d %d" % tuple(ports), flush=True)
threading.Event().wait()
