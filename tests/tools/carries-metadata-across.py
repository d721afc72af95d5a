#!/usr/bin/env python3
"""Across containers the render tool carries what has an equivalent and says what it cannot: the
title, artist, comment and copyright (WAV LIST/INFO INAM, IART, ICMT, ICOP; AIFF NAME, AUTH, ANNO,
(c)) and the markers cross; what the target has no place for (bext, iXML, axml, XMP, cart, INFO
entries without an equivalent, unknown chunks) is named once on standard error and in JSON
(metadataNotCarried), exit status 0; no chunk is made up (no sampler chunk for an input without
loops). Read back with Python's own chunk and aifc readers.

usage: carries-metadata-across.py RENDER_TOOL"""
import json, math, os, struct, subprocess, warnings

warnings.filterwarnings("ignore", category=DeprecationWarning)
import aifc  # noqa: E402

from render_script import check, chunks_of, finish, pstring, riff_chunk, aiff_chunk, tool, work  # noqa: E402


def info_entries(found):
    """The LIST/INFO entries of a WAV's chunks, as text."""
    entries = {}
    for cid, body in found:
        if cid == b"LIST" and body[:4] == b"INFO":
            at = 4
            while at + 8 <= len(body):
                eid, size = body[at:at + 4], struct.unpack("<I", body[at + 4:at + 8])[0]
                entries[eid.decode()] = body[at + 8:at + 8 + size].split(b"\0")[0].decode()
                at += 8 + size + (size & 1)
    return entries


frames = 48000
samples = b"".join(struct.pack("<hh", v, v) for v in (int(6000 * math.sin(2 * math.pi * 440 * n / 48000)) for n in range(frames)))
info = b"INFO" + b"".join(riff_chunk(i, t.encode() + b"\0") for i, t in (
    (b"INAM", "Song A"), (b"IART", "Band"), (b"ICMT", "Second take"), (b"ICOP", "2026 Studio B"),
    (b"ICRD", "2026"), (b"ISFT", "Workstation")))
wav_chunks = [
    (b"bext", b"Mix of the night".ljust(602, b"\0")),
    (b"LIST", info),
    (b"iXML", b"<BWFXML/>"),
    (b"axml", b"<ebuCoreMain/>"),
    (b"_PMX", b"<x:xmpmeta/>"),
    (b"cart", b"0101"),
    (b"cue ", struct.pack("<I", 1) + struct.pack("<II4sIII", 1, 24000, b"data", 0, 0, 24000)),
    (b"zzzz", b"unknown"),
]
body = b"WAVE" + riff_chunk(b"fmt ", struct.pack("<HHIIHH", 1, 2, 48000, 48000 * 4, 4, 16)) \
    + b"".join(riff_chunk(c, b) for c, b in wav_chunks) + riff_chunk(b"data", samples)
wav_in = os.path.join(work, "in.wav")
with open(wav_in, "wb") as f:
    f.write(b"RIFF" + struct.pack("<I", len(body)) + body)

aiff_chunks = [
    (b"NAME", b"Song A"),
    (b"AUTH", b"Band"),
    (b"ANNO", b"Take seven"),
    (b"(c) ", b"2026 Studio B"),
    (b"MARK", struct.pack(">H", 2) + struct.pack(">hI", 1, 100) + pstring("Verse") + struct.pack(">hI", 2, 900) + pstring("Hook")),
    (b"APPL", b"zzzzprivate"),
]
comm = struct.pack(">hIh", 2, frames, 16) + bytes.fromhex("400EBB80000000000000")  # 48000 Hz
ssnd = struct.pack(">II", 0, 0) + b"".join(struct.pack(">hh", v, v) for v in struct.unpack(f"<{frames * 2}h", samples)[::2])
form = b"AIFF" + aiff_chunk(b"COMM", comm) + b"".join(aiff_chunk(c, b) for c, b in aiff_chunks) + aiff_chunk(b"SSND", ssnd)
aiff_in = os.path.join(work, "in.aiff")
with open(aiff_in, "wb") as f:
    f.write(b"FORM" + struct.pack(">I", len(form)) + form)

TEXT = {"title": ("INAM", b"NAME", "Song A"), "artist": ("IART", b"AUTH", "Band"), "copyright": ("ICOP", b"(c) ", "2026 Studio B")}
# Each pair: input, output (a file, or "-" for a stream), the comment it carries, the markers'
# positions, the chunks it may hold, and what it names as not carried.
pairs = [
    ("WAV to AIFF", wav_in, "out.aiff", "Second take", [24000], {b"COMM", b"SSND", b"NAME", b"AUTH", b"ANNO", b"(c) ", b"MARK"},
     {"bext", "INFO ICRD", "INFO ISFT", "iXML", "axml", "_PMX", "cart", "zzzz"}),
    ("AIFF to WAV", aiff_in, "out.wav", "Take seven", [100, 900], {b"JUNK", b"fmt ", b"LIST", b"cue ", b"data"}, {"APPL"}),
    ("AIFF to a WAV stream", aiff_in, "-", "Take seven", [100, 900], {b"JUNK", b"fmt ", b"LIST", b"cue ", b"data"}, {"APPL"}),
]
for name, source, output, comment, markers, allowed, not_carried in pairs:
    target = os.path.join(work, name.replace(" ", "-") + (".aiff" if output.endswith("aiff") else ".wav"))
    if output == "-":
        with open(target, "wb") as out:
            ran = subprocess.run([tool, "--factory", source, "-"], stdout=out, stderr=subprocess.PIPE, text=True)
        report = None
    else:
        ran = subprocess.run([tool, "--factory", "--json", source, target], capture_output=True, text=True)
        report = json.loads(ran.stdout.splitlines()[0]) if ran.returncode == 0 else {}
    check(ran.returncode == 0, f"{name}: exit status {ran.returncode} ({ran.stderr.strip()})")
    to_aiff = target.endswith(".aiff")
    found = chunks_of(target, to_aiff)
    ids = [c for c, _ in found]
    check(set(ids) <= allowed, f"{name}: chunks made up: {sorted(set(ids) - allowed)}")
    check(ids.count(b"JUNK") <= 1 and b"smpl" not in ids, f"{name}: no sampler chunk nor padding in its place: {ids}")
    if to_aiff:
        text = {cid: body.decode() for cid, body in found if cid in (b"NAME", b"AUTH", b"ANNO", b"(c) ")}
        for kind, (_, aiff_id, value) in TEXT.items():
            check(text.get(aiff_id) == value, f"{name}: {kind} {text.get(aiff_id)!r}")
        check(text.get(b"ANNO") == comment, f"{name}: comment {text.get(b'ANNO')!r}")
        with aifc.open(target) as a:
            check([m[1] for m in a.getmarkers() or []] == markers, f"{name}: markers {a.getmarkers()}")
    else:
        entries = info_entries(found)
        for kind, (info_id, _, value) in TEXT.items():
            check(entries.get(info_id) == value, f"{name}: {kind} {entries.get(info_id)!r}")
        check(entries.get("ICMT") == comment, f"{name}: comment {entries.get('ICMT')!r}")
        cue = [body for cid, body in found if cid == b"cue "]
        positions = [struct.unpack("<II4sIII", cue[0][4 + 24 * i:28 + 24 * i])[5] for i in range(struct.unpack("<I", cue[0][:4])[0])] if cue else []
        check(positions == markers, f"{name}: markers at {positions}")
    said = [line for line in ran.stderr.splitlines() if "not carried" in line]
    check(len(said) == 1 and all(n in said[0] for n in not_carried), f"{name}: said once, naming {sorted(not_carried)}: {said}")
    if report is not None:
        check(set(report.get("metadataNotCarried", [])) == not_carried, f"{name}: JSON metadataNotCarried {report.get('metadataNotCarried')}")
    print(f"{name}: carried, and said what was not")

# Within a container nothing is said, and JSON says nothing was left.
ran = subprocess.run([tool, "--factory", "--json", wav_in, os.path.join(work, "same.wav")], capture_output=True, text=True)
check(ran.returncode == 0 and "not carried" not in ran.stderr, f"WAV to WAV: {ran.stderr}")
check(json.loads(ran.stdout.splitlines()[0]).get("metadataNotCarried") == [], "WAV to WAV: JSON metadataNotCarried is empty")

# A cue chunk that claims 1,000 points in 8 bytes: the point it holds, not 1,000 markers.
liar = body.replace(riff_chunk(b"cue ", wav_chunks[6][1]), riff_chunk(b"cue ", struct.pack("<I", 1000) + b"\0" * 4))
damaged = os.path.join(work, "damaged-cue.wav")
with open(damaged, "wb") as f:
    f.write(b"RIFF" + struct.pack("<I", len(liar)) + liar)
target = os.path.join(work, "damaged-cue.aiff")
ran = subprocess.run([tool, "--factory", "-q", damaged, target], capture_output=True, text=True)
check(ran.returncode == 0, f"damaged cue: {ran.stderr}")
with aifc.open(target) as a:
    check(len(a.getmarkers() or []) == 0, f"damaged cue: {len(a.getmarkers() or [])} markers")

finish("metadata across containers: ok")
