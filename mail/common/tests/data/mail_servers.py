#!/usr/bin/python3
"""Loopback mail servers for the mail tests.

smtp: aiosmtpd on a port, plain, STARTTLS or implicit TLS, optionally with AUTH LOGIN; every
message is stored as OUT/msg-N.eml with its envelope in OUT/msg-N.env (sender, then recipients).
drop: accepts connections and closes them at once.
stall: a scripted SMTP server that takes the message after DATA and then never answers again,
logging every command line it got to OUT/stall.log (the message's lines are left out); with
--stall-at WORD (RCPT, say) it stops answering at the first command of that word instead.
cut: the same server, but it closes the connection after the first line of the message.
mute: accepts connections and never says a word.
smtp --refuse STEP=CODE (repeatable) answers CODE at a step: helo (HELO and EHLO), mail, rcpt
(every recipient), rcpt:ADDRESS (that one only), data (the DATA command), end (after the final
"."). The message is stored only when the end is accepted.
pop3: a small POP3 server (USER, PASS, NOOP, STAT, LIST, QUIT) that logs the commands it got
to OUT/pop3.log, passwords included, so a test can see what went over the wire.
Each server writes OUT/ready once it listens, and runs until it is killed.
"""
import argparse
import asyncio
import os
import socket
import ssl
import sys
import threading
import time


def detach_from_test(out):
    """The server speaks into OUT/server.log, never into the test runner's output, and ends as soon
    as the test program that started it is gone, however that ended."""
    log = os.open(os.path.join(out, "server.log"), os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o600)
    null = os.open(os.devnull, os.O_RDONLY)
    os.dup2(null, 0)
    os.dup2(log, 1)
    os.dup2(log, 2)
    parent = os.getppid()

    def watch():
        while os.getppid() == parent:
            time.sleep(0.2)
        os._exit(0)

    threading.Thread(target=watch, daemon=True).start()


def ready(out):
    with open(os.path.join(out, "ready.tmp"), "w") as f:
        f.write("ready\n")
    os.replace(os.path.join(out, "ready.tmp"), os.path.join(out, "ready"))


def tls_context(cert, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return context


# Runs session for every connection to the port, ready once listening.
def serve(session, args):
    async def main():
        server = await asyncio.start_server(session, "127.0.0.1", args.port)
        ready(args.out)
        async with server:
            await server.serve_forever()

    asyncio.run(main())


def run_smtp(args):
    from aiosmtpd.controller import Controller
    from aiosmtpd.smtp import SMTP, AuthResult

    count = [0]
    refuse = dict(item.split("=", 1) for item in args.refuse or [])

    def reply(code):
        return "%s refused by the test" % code

    class Handler:
        async def handle_HELO(self, server, session, envelope, hostname):
            if "helo" in refuse:
                return reply(refuse["helo"])
            session.host_name = hostname
            return "250 %s" % server.hostname

        async def handle_EHLO(self, server, session, envelope, hostname, responses):
            if "helo" in refuse:
                return [reply(refuse["helo"])]
            session.host_name = hostname
            return responses

        async def handle_MAIL(self, server, session, envelope, address, mail_options):
            if "mail" in refuse:
                return reply(refuse["mail"])
            envelope.mail_from = address
            envelope.mail_options.extend(mail_options)
            return "250 OK"

        async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
            code = refuse.get("rcpt:" + address, refuse.get("rcpt"))
            if code:
                return reply(code)
            envelope.rcpt_tos.append(address)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            if "end" in refuse:
                return reply(refuse["end"])
            count[0] += 1
            base = os.path.join(args.out, "msg-%d" % count[0])
            with open(base + ".eml", "wb") as f:
                f.write(envelope.original_content)
            with open(base + ".env", "w") as f:
                f.write("\n".join([envelope.mail_from] + list(envelope.rcpt_tos)) + "\n")
            return "250 OK"

    def authenticator(server, session, envelope, mechanism, auth_data):
        user, password = args.auth.split(":", 1)
        ok = auth_data.login.decode() == user and auth_data.password.decode() == password
        return AuthResult(success=ok, handled=False)

    kwargs = dict(hostname="127.0.0.1", port=args.port)
    if args.auth:
        # Implicit TLS is outside aiosmtpd's view, so only STARTTLS can be required before AUTH.
        kwargs.update(authenticator=authenticator, auth_require_tls=bool(args.starttls))
    if args.starttls:
        kwargs.update(tls_context=tls_context(args.cert, args.key), require_starttls=True)
    if args.implicit:
        kwargs.update(ssl_context=tls_context(args.cert, args.key))

    class RefusingSmtp(SMTP):
        async def smtp_DATA(self, arg):
            if "data" in refuse and self.envelope.rcpt_tos:
                await self.push(reply(refuse["data"]))
                return
            await super().smtp_DATA(arg)

    class RefusingController(Controller):
        def factory(self):
            return RefusingSmtp(self.handler, **self.SMTP_kwargs)

    controller = RefusingController(Handler(), **kwargs)
    controller.start()
    ready(args.out)
    try:
        while True:
            asyncio.run(asyncio.sleep(3600))
    finally:
        controller.stop()


def run_drop(args):
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", args.port))
    server.listen(5)
    ready(args.out)
    while True:
        connection, _ = server.accept()
        connection.close()


def run_stall(args):
    log = open(os.path.join(args.out, "stall.log"), "a", buffering=1)

    async def session(reader, writer):
        writer.write(b"220 stall.test ESMTP\r\n")
        await writer.drain()
        in_data, answering = False, True
        while True:
            line = await reader.readline()
            if not line:
                break
            text = line.decode("latin-1").rstrip("\r\n")
            if in_data and args.kind == "cut":
                log.write("<cut>\n")
                break
            if in_data:
                if text == ".":
                    in_data = False
                    answering = False
                    log.write("<end of data>\n")
                continue
            log.write(text + "\n")
            word = text.split(" ", 1)[0].upper()
            if args.stall_at and word == args.stall_at.upper():
                answering = False
            if not answering:
                continue
            if word == "EHLO":
                writer.write(b"250-stall.test\r\n250 8BITMIME\r\n")
            elif word == "DATA":
                in_data = True
                writer.write(b"354 go ahead\r\n")
            elif word == "QUIT":
                writer.write(b"221 bye\r\n")
            else:
                writer.write(b"250 OK\r\n")
            await writer.drain()
        log.write("<closed>\n")
        writer.close()

    serve(session, args)


def run_mute(args):
    async def session(reader, writer):
        while await reader.read(4096):
            pass
        writer.close()

    serve(session, args)


def run_pop3(args):
    log = open(os.path.join(args.out, "pop3.log"), "a", buffering=1)

    async def session(reader, writer):
        writer.write(b"+OK test POP3 ready\r\n")
        user = None
        logged_in = False
        while True:
            line = await reader.readline()
            if not line:
                break
            text = line.decode("latin-1").rstrip("\r\n")
            log.write(text + "\n")
            word = text.split(" ", 1)[0].upper()
            rest = text[len(word) + 1:]
            if word == "USER":
                user = rest
                writer.write(b"+OK\r\n")
            elif word == "PASS":
                logged_in = user == args.user and rest == args.password
                writer.write(b"+OK logged in\r\n" if logged_in else b"-ERR login refused\r\n")
            elif word == "QUIT":
                writer.write(b"+OK bye\r\n")
                await writer.drain()
                break
            elif logged_in and word in ("NOOP", "STAT"):
                writer.write(b"+OK 0 0\r\n" if word == "STAT" else b"+OK\r\n")
            elif logged_in and word == "LIST":
                writer.write(b"+OK\r\n.\r\n")
            else:
                writer.write(b"-ERR\r\n")
            await writer.drain()
        writer.close()

    serve(session, args)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("kind", choices=["smtp", "drop", "stall", "cut", "mute", "pop3"])
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--starttls", action="store_true")
    parser.add_argument("--implicit", action="store_true")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--auth")
    parser.add_argument("--refuse", action="append")
    parser.add_argument("--stall-at")
    parser.add_argument("--user")
    parser.add_argument("--password")
    args = parser.parse_args()
    detach_from_test(args.out)
    {"smtp": run_smtp, "drop": run_drop, "stall": run_stall, "cut": run_stall, "mute": run_mute,
     "pop3": run_pop3}[args.kind](args)


if __name__ == "__main__":
    sys.exit(main())
