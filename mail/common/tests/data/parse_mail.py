#!/usr/bin/python3
"""Prints what python's email package reads from a stored message, one field a line:
subject, from, to, content type, then per part: type, charset, file name and the sha256 of its
decoded bytes (text parts: their decoded text)."""
import email
import email.policy
import hashlib
import sys

with open(sys.argv[1], "rb") as f:
    message = email.message_from_binary_file(f, policy=email.policy.default)
print("subject=" + str(message["subject"]))
print("from=" + str(message["from"]))
print("to=" + str(message["to"]))
print("bcc=" + str(message["bcc"]))
print("type=" + message.get_content_type())
for part in message.walk():
    if part.is_multipart():
        continue
    name = part.get_filename()
    if name:
        print("attachment=%s;%s;%s" % (part.get_content_type(), name,
                                         hashlib.sha256(part.get_payload(decode=True)).hexdigest()))
    else:
        print("text=%s;%s;%s" % (part.get_content_type(), part.get_content_charset(),
                                 part.get_content().replace("\r\n", "\\n").replace("\n", "\\n")))
