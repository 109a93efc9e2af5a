# An encrypter of XLSX packages of its own, written from the published format and Python's
# hashlib, hmac and cryptography modules, so that the tests read files that our writer did not
# make: encrypt_package.py agile|agile-sha256|standard BITS PASSWORD PLAIN OUT (agile hashes with SHA-512)
import hashlib
import hmac
import os
import struct
import sys

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

BLOCK_KEYS = [bytes.fromhex(h) for h in (
    "fea7d2763b4b9e79", "d7aa0f6d3061344e", "146e0be7abacd0d6", "5fb2ad010cb9e1f6", "a0677f02b22c8433")]


def aes(key, data, iv=None):
    mode = modes.CBC(iv) if iv is not None else modes.ECB()
    enc = Cipher(algorithms.AES(key), mode).encryptor()
    return enc.update(data + b"\0" * (-len(data) % 16)) + enc.finalize()


def fit(data, size, pad=b"\x36"):
    return data[:size] if len(data) >= size else data + pad * (size - len(data))


def spin(hash_name, salt, password, rounds):
    h = hashlib.new(hash_name, salt + password.encode("utf-16-le")).digest()
    for i in range(rounds):
        h = hashlib.new(hash_name, struct.pack("<I", i) + h).digest()
    return h


def agile(package, password, bits, name="sha512"):
    hash_size = hashlib.new(name).digest_size
    H = lambda b: hashlib.new(name, b).digest()
    key_bytes = bits // 8
    key_salt, pw_salt, secret = os.urandom(16), os.urandom(16), os.urandom(key_bytes)
    hn = spin(name, pw_salt, password, 100000)
    pkey = lambda block: fit(H(hn + block), key_bytes)
    verifier = os.urandom(16)
    enc_input = aes(pkey(BLOCK_KEYS[0]), verifier, pw_salt)
    enc_value = aes(pkey(BLOCK_KEYS[1]), H(verifier), pw_salt)
    enc_key = aes(pkey(BLOCK_KEYS[2]), secret, pw_salt)
    stream = struct.pack("<Q", len(package))
    for i in range(0, len(package), 4096):
        iv = fit(H(key_salt + struct.pack("<I", i // 4096)), 16)
        stream += aes(secret, package[i:i + 4096], iv)
    stream += b"\0" * (8 + 4096 - len(stream) if len(stream) < 4096 else 0)
    hmac_key = os.urandom(hash_size)
    enc_hmac_key = aes(secret, hmac_key, fit(H(key_salt + BLOCK_KEYS[3]), 16))
    enc_hmac_value = aes(secret, hmac.new(hmac_key, stream, name).digest(), fit(H(key_salt + BLOCK_KEYS[4]), 16))
    b64 = lambda b: __import__("base64").b64encode(b).decode()
    attrs = lambda salt: ('saltSize="16" blockSize="16" keyBits="%d" hashSize="%d" cipherAlgorithm="AES" '
                          'cipherChaining="ChainingModeCBC" hashAlgorithm="%s" saltValue="%s"'
                          % (bits, hash_size, name.upper(), b64(salt)))
    xml = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
           '<encryption xmlns="http://schemas.microsoft.com/office/2006/encryption" '
           'xmlns:p="http://schemas.microsoft.com/office/2006/keyEncryptor/password">'
           '<keyData %s/><dataIntegrity encryptedHmacKey="%s" encryptedHmacValue="%s"/>'
           '<keyEncryptors><keyEncryptor uri="http://schemas.microsoft.com/office/2006/keyEncryptor/password">'
           '<p:encryptedKey spinCount="100000" %s encryptedVerifierHashInput="%s" '
           'encryptedVerifierHashValue="%s" encryptedKeyValue="%s"/></keyEncryptor></keyEncryptors></encryption>'
           % (attrs(key_salt), b64(enc_hmac_key), b64(enc_hmac_value), attrs(pw_salt), b64(enc_input),
              b64(enc_value), b64(enc_key)))
    info = struct.pack("<HHI", 4, 4, 0x40) + xml.encode()
    return info + b" " * max(0, 4096 - len(info)), stream


def standard(package, password, bits):
    salt = os.urandom(16)
    h = hashlib.sha1(spin("sha1", salt, password, 50000) + b"\0\0\0\0").digest()
    derive = lambda fill: hashlib.sha1(bytes((h[i] if i < len(h) else 0) ^ fill for i in range(64))).digest()
    key = (derive(0x36) + derive(0x5C))[:bits // 8]
    verifier = os.urandom(16)
    csp = "Microsoft Enhanced RSA and AES Cryptographic Provider\0".encode("utf-16-le")
    alg = {128: 0x660E, 192: 0x660F, 256: 0x6610}[bits]
    header = struct.pack("<IIIIIIII", 0x24, 0, alg, 0x8004, bits, 0x18, 0, 0) + csp
    info = (struct.pack("<HHII", 4, 2, 0x24, len(header)) + header + struct.pack("<I", 16) + salt +
            aes(key, verifier) + struct.pack("<I", 20) + aes(key, hashlib.sha1(verifier).digest()))
    stream = struct.pack("<Q", len(package)) + aes(key, package)
    return info + b"\0" * max(0, 4096 - len(info)), stream + b"\0" * (8 + 4096 - len(stream) if len(stream) < 4096 else 0)


def compound(streams):
    """A compound file of 512-byte sectors holding root-level streams of at least 4096 bytes."""
    lengths = [(len(data) + 511) // 512 for _, data in streams]
    fat_count = 1
    while fat_count * 128 < fat_count + 1 + sum(lengths):
        fat_count += 1
    fat = [0xFFFFFFFD] * fat_count + [0xFFFFFFFE]  # FAT sectors, then the directory
    starts = []
    for n in lengths:
        starts.append(len(fat))
        fat += [len(fat) + k + 1 for k in range(n - 1)] + [0xFFFFFFFE]
    fat += [0xFFFFFFFF] * (-len(fat) % 128)
    header = bytearray(512)
    header[0:8] = bytes.fromhex("d0cf11e0a1b11ae1")
    struct.pack_into("<HHHHH", header, 24, 0x3E, 3, 0xFFFE, 9, 6)
    struct.pack_into("<IIIIIIII", header, 40, 0, fat_count, fat_count, 0, 4096, 0xFFFFFFFE, 0, 0xFFFFFFFE)
    struct.pack_into("<I", header, 72, 0)
    for i in range(109):
        struct.pack_into("<I", header, 76 + 4 * i, i if i < fat_count else 0xFFFFFFFF)

    def entry(name, kind, right, child, start, size):
        e = bytearray(128)
        raw = name.encode("utf-16-le")
        e[0:len(raw)] = raw
        struct.pack_into("<HBB", e, 64, len(raw) + 2, kind, 1)
        struct.pack_into("<III", e, 68, 0xFFFFFFFF, right, child)
        struct.pack_into("<II", e, 116, start, size)
        return e

    order = sorted(range(len(streams)), key=lambda i: (len(streams[i][0]), streams[i][0].upper()))
    directory = entry("Root Entry", 5, 0xFFFFFFFF, order[0] + 1, 0xFFFFFFFE, 0)
    for i, (name, data) in enumerate(streams):
        pos = order.index(i)
        right = order[pos + 1] + 1 if pos + 1 < len(order) else 0xFFFFFFFF
        directory += entry(name, 2, right, 0xFFFFFFFF, starts[i], len(data))
    directory += bytes(128) * (-(len(streams) + 1) % 4)
    out = bytearray(header) + b"".join(struct.pack("<I", v) for v in fat) + directory
    for _, data in streams:
        out += data + b"\0" * (-len(data) % 512)
    return bytes(out)


def main():
    kind, bits, password, plain, target = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]
    package = open(plain, "rb").read()
    if kind.startswith("agile"):
        info, stream = agile(package, password, bits, *kind.split("-")[1:])
    else:
        info, stream = standard(package, password, bits)
    open(target, "wb").write(compound([("EncryptionInfo", info), ("EncryptedPackage", stream)]))


main()
