#!/usr/bin/env python3
"""A throw-away SMTP server for the e-mail tests.

Listens on 127.0.0.1 on a free port chosen by the system and prints "READY <port>", then one
JSON line per event on standard output: "AUTH" for every login attempt and "MESSAGE" for every
message received, with the envelope and the message as the standard library's e-mail parser
reads it (an independent decoder of what the program sent); in silent mode, "CONNECTED" for
every connection taken.

Modes: plain (no encryption offered), starttls (STARTTLS offered, login only after it), tls
(encrypted from the start), drop (greets, then closes the connection at the first command),
silent (accepts the connection and never answers), hangdata (takes the whole message, then
never answers it).
"""
import argparse
import asyncio
import base64
import email
import email.policy
import json
import os
import ssl
import sys
import threading

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def emit(event, **data):
    data["event"] = event
    sys.stdout.write(json.dumps(data) + "\n")
    sys.stdout.flush()


def parsed(data):
    msg = email.message_from_bytes(data, policy=email.policy.default)
    body = msg.get_body(preferencelist=("plain",))
    attachments = []
    for part in msg.iter_attachments():
        attachments.append({
            "filename": part.get_filename(),
            "content_type": part.get_content_type(),
            "data": base64.b64encode(part.get_payload(decode=True) or b"").decode(),
        })
    defects = [str(d) for d in msg.defects]
    for part in msg.walk():
        defects += [str(d) for d in part.defects]
    return {
        "subject": str(msg.get("Subject", "")),
        "to": str(msg.get("To", "")),
        "from": str(msg.get("From", "")),
        "x_mailer": str(msg.get("X-Mailer", "")),
        "has_bcc": "Bcc" in msg,
        "body": body.get_content() if body is not None else None,
        "attachments": attachments,
        "defects": defects,
        "longest_line": max((len(l) for l in data.split(b"\r\n")), default=0),
    }


class Handler:
    def __init__(self, implicit_tls, hang=False):
        self.implicit_tls = implicit_tls
        self.hang = hang

    async def handle_DATA(self, server, session, envelope):
        if self.hang:
            await asyncio.Event().wait()
        data = envelope.original_content or envelope.content
        emit("MESSAGE", mail_from=envelope.mail_from, rcpt_tos=envelope.rcpt_tos,
             tls=self.implicit_tls or session.ssl is not None,
             login=session.auth_data.login.decode() if isinstance(session.auth_data, LoginPassword) else None,
             raw=base64.b64encode(data).decode(), **parsed(data))
        return "250 Message accepted for delivery"


def authenticator(user, password, implicit_tls):
    def check(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login == user.encode()
              and auth_data.password == password.encode())
        emit("AUTH", mechanism=mechanism, ok=ok, tls=implicit_tls or session.ssl is not None)
        # Not "handled": the server itself answers 235 or 535.
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)
    return check


class Drop(asyncio.Protocol):
    def connection_made(self, transport):
        self.transport = transport
        transport.write(b"220 127.0.0.1 ESMTP test server\r\n")

    def data_received(self, data):
        self.transport.close()


class Silent(asyncio.Protocol):
    def connection_made(self, transport):
        self.transport = transport
        emit("CONNECTED")


def exit_with_parent():
    # The test program holds our standard input open; when it ends, even by a crash, the
    # input closes and the server goes with it instead of being left behind.
    sys.stdin.read()
    os._exit(0)


async def main():
    threading.Thread(target=exit_with_parent, daemon=True).start()
    p = argparse.ArgumentParser()
    p.add_argument("--mode", default="plain", choices=["plain", "starttls", "tls", "drop", "silent", "hangdata"])
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--user")
    p.add_argument("--password")
    a = p.parse_args()
    loop = asyncio.get_running_loop()
    context = None
    if a.mode in ("starttls", "tls"):
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(a.cert, a.key)
    implicit = a.mode == "tls"

    if a.mode == "drop":
        factory, server_ssl = Drop, None
    elif a.mode == "silent":
        factory, server_ssl = Silent, None
    else:
        def factory():
            return SMTP(Handler(implicit, hang=a.mode == "hangdata"), hostname="localhost",
                        tls_context=context if a.mode == "starttls" else None,
                        # In plain mode the server would take a password in the clear: the
                        # program must refuse to send it.
                        auth_require_tls=a.mode == "starttls",
                        authenticator=authenticator(a.user, a.password, implicit) if a.user else None,
                        auth_required=False, loop=loop)
        server_ssl = context if implicit else None
    server = await loop.create_server(factory, host="127.0.0.1", port=0, ssl=server_ssl)
    port = server.sockets[0].getsockname()[1]
    sys.stdout.write(f"READY {port}\n")
    sys.stdout.flush()
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        pass
