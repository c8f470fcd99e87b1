"""What a mail reader makes of the mails an smtp_sink.py folder holds, one
line each, in the order they arrived:

  mail <envelope recipients>|<decoded subject>|<attachment count>
  file <decoded file name>|<content type>|<picture format and size, or "pdf">
"""
import email
import email.policy
import glob
import io
import os
import sys

from PIL import Image

for path in sorted(glob.glob(os.path.join(sys.argv[1], "*.eml"))):
    with open(path, "rb") as source:
        mail = email.message_from_binary_file(source, policy=email.policy.default)
    files = list(mail.iter_attachments())
    print("mail %s|%s|%d" % (mail["X-Envelope-To"], mail["Subject"], len(files)))
    for part in files:
        data = part.get_content()
        if part.get_content_type() == "application/pdf":
            shape = "pdf" if data.startswith(b"%PDF") else "not a pdf"
        else:
            picture = Image.open(io.BytesIO(data))
            shape = "%s %dx%d" % (picture.format, picture.size[0], picture.size[1])
        print("file %s|%s|%s" % (part.get_filename(), part.get_content_type(), shape))
