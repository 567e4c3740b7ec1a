"""A small FTP server on loopback for the tests (tests/support/ftp_server.hpp).

Usage: ftp_server.py ROOT USER PASSWORD
Serves ROOT to USER (full rights), listens on a free port of 127.0.0.1 and
prints "PORT <n>" on its first output line once it accepts connections.
"""
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    root, user, password = sys.argv[1:4]
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.banner = "tavrel test server"
    handler.auth_failed_timeout = 0  # refuse a wrong login at once
    server = FTPServer(("127.0.0.1", 0), handler)
    print("PORT %d" % server.address[1], flush=True)
    server.serve_forever(timeout=0.5)


if __name__ == "__main__":
    main()
