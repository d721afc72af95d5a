"""What the render tool's script tests share: the tool named on the command line, a scratch folder
with a home of its own (so the tool makes its preset library there), the failures so far, and
writers and readers of the chunks of RIFF and AIFF files. The chunk reader is Python's own, not
the tool's.

    from render_script import tool, work, check, finish"""
import os, struct, sys, tempfile, warnings

warnings.filterwarnings("ignore", category=DeprecationWarning)
import chunk  # noqa: E402

tool = sys.argv[1]
work = tempfile.mkdtemp()
os.environ["HOME"] = os.path.join(work, "home")
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def finish(passed):
    """Says how the script went and exits with its status."""
    print(passed if not failures else f"{len(failures)} failed")
    sys.exit(1 if failures else 0)


def riff_chunk(cid, body):
    return cid + struct.pack("<I", len(body)) + body + (b"\0" if len(body) % 2 else b"")


def aiff_chunk(cid, body):
    return cid + struct.pack(">I", len(body)) + body + (b"\0" if len(body) % 2 else b"")


def pstring(text):
    """An AIFF Pascal string: its length, the text, padded to an even size."""
    data = bytes([len(text)]) + text.encode()
    return data + (b"\0" if len(data) % 2 else b"")


def chunks_of(path, bigendian):
    """Every chunk of a RIFF or FORM file, in order, read with Python's chunk reader."""
    found = []
    with open(path, "rb") as f:
        outer = chunk.Chunk(f, bigendian=bigendian, align=True)
        check(outer.getsize() + 8 == os.path.getsize(path), f"{path}: the container's size is the file's")
        outer.read(4)
        while True:
            try:
                inner = chunk.Chunk(outer, bigendian=bigendian, align=True)
            except EOFError:
                break
            found.append((inner.getname(), inner.read()))
            inner.skip()
    return found
