#!/usr/bin/python3
# A local mail sink for the tests: smtp_sink.py FOLDER
# Accepts mail on 127.0.0.1 on a free port (no authentication, no TLS), prints the port on standard output
# and stores every message it receives as FOLDER/mail_<n>.eml. Nothing is relayed anywhere.
import asyncio
import os
import sys

from aiosmtpd.smtp import SMTP

folder = sys.argv[1]
count = [0]


class Sink:
    async def handle_DATA(self, server, session, envelope):
        count[0] += 1
        path = os.path.join(folder, "mail_%d.eml" % count[0])
        with open(path + ".part", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        os.rename(path + ".part", path)
        return "250 OK"


async def main():
    loop = asyncio.get_running_loop()
    server = await loop.create_server(lambda: SMTP(Sink()), "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()


asyncio.run(main())
