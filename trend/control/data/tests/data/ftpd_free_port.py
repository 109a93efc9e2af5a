# The logger tests' FTP server (MS-DOS listings) on a port the system picks, so that tests
# running side by side never meet on one port; the port is written to PORTFILE once listening.
# Usage: ftpd_free_port.py LOGGER_TEST_DATA FOLDER USER PASSWORD PORTFILE
import os
import sys

sys.path.insert(0, sys.argv[1])

import dos_ftpd  # noqa: E402
from pyftpdlib.authorizers import DummyAuthorizer  # noqa: E402
from pyftpdlib.handlers import FTPHandler  # noqa: E402
from pyftpdlib.servers import FTPServer  # noqa: E402


def main():
    folder, user, password, portfile = sys.argv[2:6]
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, folder, perm="elr")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.abstracted_fs = dos_ftpd.DosFS
    handler.banner = "logger ftp ready"
    server = FTPServer(("127.0.0.1", 0), handler)
    with open(portfile + ".tmp", "w") as f:
        f.write(str(server.socket.getsockname()[1]))
    os.rename(portfile + ".tmp", portfile)
    server.serve_forever()


if __name__ == "__main__":
    main()
