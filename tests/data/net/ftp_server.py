#!/usr/bin/env python3
"""A loopback FTP server for the transfer tests: serves the folder given as the first argument
on 127.0.0.1, prints "PORT <n>" and runs until its standard input closes. The anonymous login
is accepted only with the password given as the second argument; user "u" with password "pw"
may do everything, folders included."""
import logging
import sys
import threading

from pyftpdlib.authorizers import AuthenticationFailed, DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

ROOT, ANON_PASSWORD = sys.argv[1], sys.argv[2]


class Authorizer(DummyAuthorizer):
    def validate_authentication(self, username, password, handler):
        if username == "anonymous":
            if password != ANON_PASSWORD:
                raise AuthenticationFailed("wrong anonymous password")
            return
        super().validate_authentication(username, password, handler)


def main():
    logging.basicConfig(level=logging.CRITICAL)
    authorizer = Authorizer()
    authorizer.add_anonymous(ROOT, perm="elr")
    authorizer.add_user("u", "pw", ROOT, perm="elradfmwMT")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.passive_ports = None
    server = FTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, kwargs={"timeout": 0.2}, daemon=True).start()
    print(f"PORT {server.address[1]}", flush=True)
    sys.stdin.read()
    server.close_all()


if __name__ == "__main__":
    main()
