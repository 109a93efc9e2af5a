#!/usr/bin/python3
# Independent reader of the binary record file used by the tests: prints the header, the field
# descriptors and every physical record with its DeleteLink, one item per line.
import struct
import sys

data = open(sys.argv[1], "rb").read()
sig, version, rsize, rcount, fcount, reserved, firstdel, delcount, start = struct.unpack_from("<4sIiiiiiii", data, 0)
assert sig == b"BDS\x1a", sig
print(f"header version={version} recordsize={rsize} recordcount={rcount} fieldcount={fcount} "
      f"reserved={reserved} firstdeleted={firstdel} deletedcount={delcount} startdata={start}")
fields = []
for i in range(fcount):
    raw, code, width, size, prec = struct.unpack_from("<28sBiii", data, 36 + 41 * i)
    name = raw.split(b"\0", 1)[0].decode("cp932")
    fields.append((name, code, width, size))
    print(f"field {name} code={code} width={width} size={size} precision={prec}")
physical = (len(data) - start) // rsize if rsize else 0
for p in range(physical):
    base = start + p * rsize
    (link,) = struct.unpack_from("<i", data, base)
    at = base + 4
    values = []
    for name, code, width, size in fields:
        slot = data[at:at + width]
        if code == 1:
            values.append(slot.split(b"\0", 1)[0].decode("cp932"))
        elif code == 2 or code == 5:
            values.append(str(struct.unpack("<h", slot)[0]))
        elif code == 4:
            values.append(str(struct.unpack("<H", slot)[0]))
        elif code in (3, 9, 10):
            values.append(str(struct.unpack("<i", slot)[0]))
        else:
            values.append(repr(struct.unpack("<d", slot)[0]))
        at += width
    print(f"record {p} link={link} " + " ".join(values))
