# Lists the streams of compound files as olefile reads them: escaped path, size, SHA-256.
import hashlib
import sys

import olefile


def escape(name):
    return ''.join('\\x%02x' % ord(c) if ord(c) < 32 else c for c in name)


for path in sys.argv[1:]:
    ole = olefile.OleFileIO(path)
    for entry in sorted(ole.listdir(streams=True, storages=False)):
        data = ole.openstream(entry).read()
        print('%s\t%d\t%s' % ('/'.join(escape(e) for e in entry), len(data), hashlib.sha256(data).hexdigest()))
    ole.close()
