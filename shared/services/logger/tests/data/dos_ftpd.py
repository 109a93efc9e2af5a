# An FTP server for the CSV picker tests: pyftpdlib serving a folder, with directory
# listings in the MS-DOS style of the data loggers' servers (and a "." entry they show).
# Usage: dos_ftpd.py PORT FOLDER USER PASSWORD
import logging
import os
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer


class DosFS(AbstractedFS):
    def format_list(self, basedir, listing, ignore_err=True):
        def line(name, path):
            st = os.stat(path)
            stamp = time.strftime("%m-%d-%y  %I:%M%p", time.localtime(st.st_mtime))
            if os.path.isdir(path):
                return "%s       <DIR>          %s\r\n" % (stamp, name)
            return "%s %20d %s\r\n" % (stamp, st.st_size, name)

        yield line(".", basedir).encode("utf8")
        for name in listing:
            yield line(name, os.path.join(basedir, name)).encode("utf8")


def main():
    config_logging(level=logging.WARNING)
    port, folder, user, password = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, folder, perm="elr")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.abstracted_fs = DosFS
    handler.banner = "logger ftp ready"
    server = FTPServer(("127.0.0.1", port), handler)
    server.serve_forever()


if __name__ == "__main__":
    main()
