# Prints what olefile reads of a file's summary information: title, subject, author, keywords and
# the created and last-saved times (UTC, ISO).
import sys
import olefile

meta = olefile.OleFileIO(sys.argv[1]).get_metadata()
def text(b):
    return b.decode("cp1252") if isinstance(b, bytes) else str(b)
print(text(meta.title), text(meta.subject), text(meta.author), text(meta.keywords), sep="|")
print(meta.create_time.isoformat() if meta.create_time else "-", meta.last_saved_time.isoformat() if meta.last_saved_time else "-")
