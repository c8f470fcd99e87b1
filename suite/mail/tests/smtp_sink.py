"""An SMTP server for tests: keeps every mail it accepts as NNNN.eml in a
folder, the envelope first as X-Envelope-From and X-Envelope-To lines.

usage: smtp_sink.py FOLDER [--login USER PASSWORD] [--starttls CERT KEY | --tls CERT KEY]
--login requires that login; --starttls requires STARTTLS, --tls speaks TLS
from the start. Prints "port N" once it listens on 127.0.0.1 and serves
until it is terminated.
"""
import argparse
import asyncio
import os
import ssl

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

parser = argparse.ArgumentParser()
parser.add_argument("folder")
parser.add_argument("--login", nargs=2)
parser.add_argument("--starttls", nargs=2)
parser.add_argument("--tls", nargs=2)
options = parser.parse_args()
folder = options.folder
credentials = tuple(options.login) if options.login else None
context = None
if options.starttls or options.tls:
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(*(options.starttls or options.tls))


class Keep:
    count = 0

    async def handle_DATA(self, server, session, envelope):
        Keep.count += 1
        name = os.path.join(folder, "%04d" % Keep.count)
        with open(name + ".part", "wb") as out:
            out.write(("X-Envelope-From: %s\r\nX-Envelope-To: %s\r\n"
                       % (envelope.mail_from, ",".join(envelope.rcpt_tos))).encode())
            out.write(envelope.original_content)
        os.rename(name + ".part", name + ".eml")
        return "250 OK"


def authenticate(server, session, envelope, mechanism, data):
    given = isinstance(data, LoginPassword) and (data.login.decode(), data.password.decode())
    return AuthResult(success=given == credentials, handled=False)


def session():
    login = dict(authenticator=authenticate, auth_required=True, auth_require_tls=False) if credentials else {}
    if options.starttls:
        return SMTP(Keep(), require_starttls=True, tls_context=context, **login)
    return SMTP(Keep(), **login)


async def main():
    server = await asyncio.get_running_loop().create_server(session, "127.0.0.1", 0,
                                                            ssl=context if options.tls else None)
    print("port", server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()


asyncio.run(main())
