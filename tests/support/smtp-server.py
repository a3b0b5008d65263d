#!/usr/bin/python3
"""A mail server on loopback for the tests, on Debian's aiosmtpd.

Every message it takes is written into FOLDER as N.eml (the message) and N.txt (the
envelope: the sender, then a recipient a line). The first line printed is
"listening on PORT"; it ends when its standard input closes.

  smtp-server.py --folder DIR [--user U --password P] [--cert C --key K]
                 [--refuse ADDRESS] [--hang]

--cert/--key: STARTTLS with that certificate, required before anything is sent; --user:
a login is required; --refuse: that recipient is refused; --hang: take connections and
never answer.
"""
import argparse
import asyncio
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Sink:
    def __init__(self, folder, refused):
        self.folder = folder
        self.refused = refused
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() == (self.refused or "").lower():
            return "550 5.1.1 No such mailbox"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, str(self.count))
        with open(base + ".eml.part", "wb") as f:
            f.write(envelope.original_content)
        with open(base + ".txt", "w", encoding="utf-8") as f:
            f.write("\n".join([envelope.mail_from] + envelope.rcpt_tos) + "\n")
        os.rename(base + ".eml.part", base + ".eml")
        return "250 Message accepted"


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", required=True)
    parser.add_argument("--user")
    parser.add_argument("--password")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--refuse")
    parser.add_argument("--hang", action="store_true")
    args = parser.parse_args()
    loop = asyncio.get_running_loop()

    if args.hang:
        async def silent(reader, writer):
            await reader.read()  # until the client gives up
        server = await asyncio.start_server(silent, "127.0.0.1", 0)
    else:
        context = None
        if args.cert:
            context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
            context.load_cert_chain(args.cert, args.key)

        def authenticator(server, session, envelope, mechanism, auth_data):
            ok = (isinstance(auth_data, LoginPassword)
                  and auth_data.login.decode() == args.user
                  and auth_data.password.decode() == args.password)
            return AuthResult(success=ok, handled=False)

        sink = Sink(args.folder, args.refuse)
        server = await loop.create_server(
            lambda: SMTP(sink, tls_context=context, require_starttls=context is not None,
                         authenticator=authenticator if args.user else None,
                         auth_required=bool(args.user),
                         auth_require_tls=context is not None, hostname="smtp.test"),
            "127.0.0.1", 0)
    print("listening on", server.sockets[0].getsockname()[1], flush=True)
    # Ends when the test that started it goes away.
    await loop.run_in_executor(None, sys.stdin.read)


asyncio.run(main())
