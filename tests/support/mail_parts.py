#!/usr/bin/python3
# Reads one mail with Python's email module: mail_parts.py MAIL OUT_FOLDER
# Prints "to", "subject" and then one line per leaf part: content type, Content-ID and file name; writes
# the decoded bytes of part i to OUT_FOLDER/part_<i>.
import email
import email.policy
import os
import sys

with open(sys.argv[1], "rb") as f:
    message = email.message_from_binary_file(f, policy=email.policy.default)
print("to\t" + str(message["To"]))
print("subject\t" + str(message["Subject"]))
for i, part in enumerate(p for p in message.walk() if not p.is_multipart()):
    print("part\t%s\t%s\t%s" % (part.get_content_type(), part.get("Content-ID", ""), part.get_filename() or ""))
    with open(os.path.join(sys.argv[2], "part_%d" % i), "wb") as out:
        out.write(part.get_payload(decode=True))
