"""A small FTP server on loopback for the tests (tests/support/ftp_server.hpp).

Usage: ftp_server.py ROOT USER PASSWORD [CUT] [--stall=N] [--logins=FILE]
                     [--silent=CMD:N,...]
Serves ROOT to USER (full rights), listens on a free port of 127.0.0.1 and
prints "PORT <n>" on its first output line once it accepts connections.
With CUT (0 or more), a download of a file longer than CUT bytes sends its
first CUT bytes and then drops the client's connections, as a network that
breaks off mid-transfer does: no reply, both connections reset.
With --stall=N, the first N downloads are answered that they start and
then never move, as a transfer that stalls does. With --logins=FILE, each
login adds a line to FILE. With --silent=CMD:N, the first N commands CMD
(PASS, CWD, ...) get no answer, as a server that stops answering does.
"""
import socket
import struct
import sys

from pyftpdlib.handlers import ActiveDTP, DTPHandler, FTPHandler
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.servers import FTPServer


class SteadyDTPHandler(DTPHandler):
    # An upload that meets a full disk must end with the server's 426 on the
    # control connection. pyftpdlib's data channel can stop before sending it,
    # more often the busier the machine: closing the file flushes what its
    # buffer still holds, which the full disk refuses again (OSError), and
    # the channel's debug line asks a closed file for its descriptor
    # (ValueError). Neither is news to the client: the file is closed either
    # way, and a closed file cannot be sent with sendfile().
    def use_sendfile(self):
        try:
            return DTPHandler.use_sendfile(self)
        except ValueError:
            return False

    def close(self):
        if not self._closed and self.file_obj is not None and not self.file_obj.closed:
            try:
                self.file_obj.close()
            except OSError:
                pass
        DTPHandler.close(self)


class SteadyActiveDTP(ActiveDTP):
    # The data connection of active mode (PORT, EPRT) is made here and handed
    # to the data channel, but pyftpdlib keeps its descriptor's number and
    # closes it again at the session's next PORT, taking that number out of
    # the server's one event loop. By then the system may have given the
    # number to another client's connection (a login, a data connection),
    # which is then never served again: with two clients at once, one of them
    # waits unanswered until its deadline. Once handed over, the connection is
    # the data channel's alone. A server with a process per session (vsftpd)
    # or one that forgets a descriptor it gave away has no such number to
    # misuse.
    def handle_connect(self):
        ActiveDTP.handle_connect(self)
        if not self._closed:  # handed over
            self._fileno = None
            self.socket = None


class CuttingHandler(FTPHandler):
    cut = None
    stall = 0
    logins = None
    silent = {}
    dtp_handler = SteadyDTPHandler
    active_dtp = SteadyActiveDTP

    def process_command(self, cmd, *args, **kwargs):
        left = CuttingHandler.silent.get(cmd, 0)
        if left > 0:
            CuttingHandler.silent[cmd] = left - 1
            return
        return FTPHandler.process_command(self, cmd, *args, **kwargs)

    def on_login(self, username):
        if self.logins:
            with open(self.logins, "a") as f:
                f.write(username + "\n")

    def ftp_RETR(self, file):
        if CuttingHandler.stall > 0:
            CuttingHandler.stall -= 1
            self.respond("150 File status okay. About to open data connection.")
            return
        try:
            size = self.fs.getsize(file)
        except OSError:
            size = 0
        if self.cut is None or size <= self.cut:
            return FTPHandler.ftp_RETR(self, file)
        with open(file, "rb") as f:
            head = f.read(self.cut)
        handler = self

        class Cut:
            sent = False

            def more(self):
                if not self.sent:
                    self.sent = True
                    return head
                handler.drop()
                return b""

        self.push_dtp_data(Cut(), isproducer=True, cmd="RETR")

    def drop(self):
        for channel in (self.data_channel, self):
            sock = getattr(channel, "socket", None)
            if sock is not None:
                try:
                    sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                except OSError:
                    pass
        self.close()


def main():
    root, user, password = sys.argv[1:4]
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")
    handler = CuttingHandler
    handler.authorizer = authorizer
    handler.banner = "tavrel test server"
    handler.auth_failed_timeout = 0  # refuse a wrong login at once
    for arg in sys.argv[4:]:
        if arg.startswith("--stall="):
            handler.stall = int(arg[len("--stall="):])
        elif arg.startswith("--logins="):
            handler.logins = arg[len("--logins="):]
        elif arg.startswith("--silent="):
            for item in arg[len("--silent="):].split(","):
                if item:
                    cmd, n = item.split(":")
                    handler.silent[cmd.upper()] = int(n)
        elif int(arg) >= 0:
            handler.cut = int(arg)
    server = FTPServer(("127.0.0.1", 0), handler)
    print("PORT %d" % server.address[1], flush=True)
    server.serve_forever(timeout=0.5)


if __name__ == "__main__":
    main()
