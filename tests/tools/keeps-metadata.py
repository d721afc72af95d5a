#!/usr/bin/env python3
"""The render tool keeps what describes the programme: every chunk of a WAV (LIST/INFO with
entries of odd and even length, iXML, a version 2 bext, axml, XMP, cart, cue, unknown chunks,
one after the audio) and of an AIFF (NAME, AUTH, ANNO, (c), MARK) comes back byte for byte,
but the bext, whose coding history gains the render's line and whose loudness fields hold the
output's. The files are read back with Python's own chunk, wave and aifc readers, not ours.

usage: keeps-metadata.py RENDER_TOOL"""
import json, math, os, struct, subprocess, warnings

warnings.filterwarnings("ignore", category=DeprecationWarning)
import aifc, wave  # noqa: E402

from render_script import check, chunks_of, finish, pstring, riff_chunk, aiff_chunk, tool, work  # noqa: E402


def info_entry(cid, text):
    return riff_chunk(cid, text.encode() + b"\0")


def sine(frames, channels):
    return [int(0.25 * 8388607 * math.sin(2 * math.pi * 997 * n / 48000)) for n in range(frames) for _ in range(channels)]


def bext_v2():
    body = b"Mix of the night".ljust(256, b"\0") + b"Studio B".ljust(32, b"\0") + b"REF-0042".ljust(32, b"\0")
    body += b"2026-12-01" + b"21:15:00" + struct.pack("<II", 1234567, 0) + struct.pack("<H", 2)
    body += bytes(range(64))  # UMID
    body += struct.pack("<5h", -1400, 500, -100, -1200, -1300) + bytes(180)
    body += b"A=PCM,F=48000,W=24,M=stereo,T=Recorder 3\r\n"  # coding history, odd length
    return body


# A WAV with every kind of chunk, odd and even lengths; four seconds, long enough for every
# loudness figure a version 2 bext holds.
frames = 4 * 48000
info = b"INFO" + info_entry(b"INAM", "Song A") + info_entry(b"IART", "Band") + info_entry(b"ICMT", "Second take") \
    + info_entry(b"ICRD", "2026") + info_entry(b"ISFT", "Workstation")
kept = [
    (b"bext", bext_v2()),
    (b"LIST", info),
    (b"iXML", b'<?xml version="1.0"?><BWFXML><PROJECT>Night</PROJECT></BWFXML>'),
    (b"axml", b"<ebuCoreMain>odd</ebuCoreMain>!"),
    (b"_PMX", b'<x:xmpmeta xmlns:x="adobe:ns:meta/"/>'),
    (b"cart", b"0101" + b"Title".ljust(64, b"\0")),
    (b"cue ", struct.pack("<I", 1) + struct.pack("<II4sIII", 1, 24000, b"data", 0, 0, 24000)),
    (b"zzzz", b"unknown, odd"),
]
after_audio = (b"ID3 ", b"ID3\x04\0\0\0\0\0\0")
fmt = struct.pack("<HHIIHH", 1, 2, 48000, 48000 * 6, 6, 24)
samples = b"".join(struct.pack("<i", v)[:3] for v in sine(frames, 2))
body = b"WAVE" + riff_chunk(b"fmt ", fmt) + b"".join(riff_chunk(c, b) for c, b in kept) + riff_chunk(b"data", samples) \
    + riff_chunk(*after_audio)
source = os.path.join(work, "in.wav")
with open(source, "wb") as f:
    f.write(b"RIFF" + struct.pack("<I", len(body)) + body)

version = subprocess.run([tool, "--version"], capture_output=True, text=True).stdout.split()[1]
file_figures = None
for name, args in (("out16.wav", ["--bits", "16"]), ("out24.wav", []), ("stream.wav", [])):
    target = os.path.join(work, name)
    if name == "stream.wav":
        with open(target, "wb") as out:
            ran = subprocess.run([tool, "--factory", "-q", "--seed", "5", source, "-"], stdout=out, stderr=subprocess.PIPE, text=True)
        report = None
    else:
        ran = subprocess.run([tool, "--factory", "--json", "--seed", "5", *args, source, target], capture_output=True, text=True)
        report = json.loads(ran.stdout.splitlines()[0])
    check(ran.returncode == 0, f"{name}: rendered ({ran.stderr.strip()})")
    with wave.open(target) as w:
        check(w.getnframes() == frames, f"{name}: the audio is whole")
    found = chunks_of(target, False)
    ids = [c for c, _ in found]
    check(ids.index(b"data") > ids.index(b"fmt "), f"{name}: fmt before data")
    for cid, original in kept + [after_audio]:
        copies = [b for c, b in found if c == cid]
        check(len(copies) == 1, f"{name}: one {cid!r} chunk, not {len(copies)}")
        if not copies or cid == b"bext":
            continue
        check(copies[0] == original, f"{name}: {cid!r} byte for byte")
        check(ids.index(cid) < ids.index(b"data"), f"{name}: {cid!r} before the audio")
    bext = [b for c, b in found if c == b"bext"][0]
    check(bext[:602 - 180 - 10] == bext_v2()[:602 - 180 - 10], f"{name}: bext fields up to the loudness kept, UMID included")
    check(struct.unpack("<H", bext[346:348])[0] == 2, f"{name}: bext version 2 kept")
    bits = 16 if name == "out16.wav" else 24
    history = bext[602:].rstrip(b"\0").decode()
    check(history == f"A=PCM,F=48000,W=24,M=stereo,T=Recorder 3\r\nA=PCM,F=48000,W={bits},M=stereo,T=Brenmoor {version}\r\n",
          f"{name}: coding history {history!r}")
    loudness = struct.unpack("<5h", bext[412:422])
    if report is not None:
        levels = report["outputLevels"]
        figures = [levels[k] for k in ("integratedLufs", "loudnessRangeLu", "truePeakDbtp", "maxMomentaryLufs", "maxShortTermLufs")]
        check(all(f is not None for f in figures) and all(abs(v - f * 100) <= 1 for v, f in zip(loudness, figures)),
              f"{name}: bext loudness {loudness} holds the output's five figures {figures}")
        if name == "out24.wav":
            file_figures = loudness
    else:
        # Measured in a first pass before the header goes out: the same as the file's, within
        # what quantisation to 24 bits changes.
        check(file_figures is not None and all(abs(a - b) <= 2 for a, b in zip(loudness, file_figures)),
              f"{name}: a stream's bext loudness {loudness} is the file's {file_figures}")

# Standard input is read whole: a chunk after the audio, and a bext longer than 64 kB (a long
# coding history) come through as from a file.
history = b"".join(b"A=PCM,F=48000,W=24,M=stereo,T=Edit %05d\r\n" % i for i in range(2000))
long_bext = bext_v2() + history
piped_kept = [(b"bext", long_bext), (b"LIST", info), (b"zzzz", b"unknown, odd")]
body = b"WAVE" + riff_chunk(b"fmt ", fmt) + b"".join(riff_chunk(c, b) for c, b in piped_kept) + riff_chunk(b"data", samples) \
    + riff_chunk(*after_audio)
piped = os.path.join(work, "piped.wav")
with open(piped, "wb") as f:
    f.write(b"RIFF" + struct.pack("<I", len(body)) + body)
target = os.path.join(work, "from-stdin.wav")
with open(piped, "rb") as source_file:
    ran = subprocess.run([tool, "--factory", "-q", "-", target], stdin=source_file, capture_output=True, text=True)
check(ran.returncode == 0, f"standard input: rendered ({ran.stderr.strip()})")
found = chunks_of(target, False)
for cid, original in piped_kept[1:] + [after_audio]:
    check([b for c, b in found if c == cid] == [original], f"standard input: {cid!r} byte for byte")
bext = ([b for c, b in found if c == b"bext"] or [b""])[0]
check(bext[:346 + 2 + 64] == long_bext[:346 + 2 + 64], "standard input: a bext past 64 kB keeps its version and UMID")
check(bext[602:].startswith(long_bext[602:]), "standard input: the long coding history is kept whole")

# An AIFF with its text chunks, of odd and even length, and two markers.
aiff_kept = [
    (b"NAME", b"Song A"),
    (b"AUTH", b"Band"),
    (b"ANNO", b"Take seven"),
    (b"(c) ", b"2026 Studio B"),
    (b"MARK", struct.pack(">H", 2) + struct.pack(">hI", 1, 100) + pstring("Verse") + struct.pack(">hI", 2, 900) + pstring("Hook")),
]
comm = struct.pack(">hIh", 2, 1000, 16) + bytes.fromhex("400EBB80000000000000")  # 48000 Hz as 80-bit float
ssnd = struct.pack(">II", 0, 0) + b"".join(struct.pack(">h", v >> 8) for v in sine(1000, 2))
form = b"AIFF" + aiff_chunk(b"COMM", comm) + b"".join(aiff_chunk(c, b) for c, b in aiff_kept) + aiff_chunk(b"SSND", ssnd)
aiff_in = os.path.join(work, "in.aiff")
with open(aiff_in, "wb") as f:
    f.write(b"FORM" + struct.pack(">I", len(form)) + form)
aiff_out = os.path.join(work, "out.aiff")
ran = subprocess.run([tool, "--factory", "-q", aiff_in, aiff_out], capture_output=True, text=True)
check(ran.returncode == 0, f"AIFF rendered ({ran.stderr.strip()})")
found = chunks_of(aiff_out, True)
for cid, original in aiff_kept:
    copies = [b for c, b in found if c == cid]
    check(copies == [original], f"AIFF: {cid!r} byte for byte")
with aifc.open(aiff_out) as a:
    check(a.getnframes() == 1000, "AIFF: the audio is whole")
    check([m[2] for m in a.getmarkers() or []] == [b"Verse", b"Hook"], f"AIFF: markers {a.getmarkers()}")

finish("metadata kept")
