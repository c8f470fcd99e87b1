"""An SMTP server for tests: keeps every mail it accepts as NNNN.eml in a
folder, the envelope first as X-Envelope-From and X-Envelope-To lines.

usage: smtp_sink.py FOLDER [USER PASSWORD]
With a user, a login is required. Prints "port N" once it listens on
127.0.0.1 and serves until it is terminated.
"""
import asyncio
import os
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

folder = sys.argv[1]
credentials = (sys.argv[2], sys.argv[3]) if len(sys.argv) > 3 else None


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
    if credentials:
        return SMTP(Keep(), authenticator=authenticate, auth_required=True, auth_require_tls=False)
    return SMTP(Keep())


async def main():
    server = await asyncio.get_running_loop().create_server(session, "127.0.0.1", 0)
    print("port", server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()


asyncio.run(main())
