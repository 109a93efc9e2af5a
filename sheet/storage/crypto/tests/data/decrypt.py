# Decrypts an encrypted Office file with msoffcrypto-tool: decrypt.py IN OUT PASSWORD. Prints the
# tool's error and exits with 2 when the password is refused.
import sys
import msoffcrypto

with open(sys.argv[1], "rb") as f:
    office = msoffcrypto.OfficeFile(f)
    try:
        office.load_key(password=sys.argv[3])
        with open(sys.argv[2], "wb") as out:
            office.decrypt(out)
    except Exception as e:
        print(type(e).__name__, e)
        sys.exit(2)
