#!/usr/bin/env python3
"""FLAC out and in: 16 and 24-bit FLAC that the reference tools (flac, metaflac) accept, with the
programme's text as Vorbis comments (TITLE, ARTIST, COMMENT, COPYRIGHT, DATE, ENCODER) from a WAV
or an AIFF, and what FLAC is not given named in JSON; the same samples as the WAV render of the
same settings (the same delivery level and dither); FLAC read back bit for bit, its comments
carried into WAV; streams and float refused.

usage: flac-files.py RENDER_TOOL"""
import json, math, os, struct, subprocess

from render_script import check, finish, riff_chunk, aiff_chunk, tool, work  # noqa: E402


def render(*args):
    ran = subprocess.run([tool, "--factory", "--json", *args], capture_output=True, text=True)
    lines = ran.stdout.splitlines()
    return ran, (json.loads(lines[0]) if lines else {})


def tags(path):
    out = subprocess.run(["metaflac", "--export-tags-to=-", path], capture_output=True, text=True).stdout
    return dict(line.split("=", 1) for line in out.splitlines() if "=" in line)


def info_of(path):
    """The LIST/INFO entries of a WAV, as text."""
    with open(path, "rb") as f:
        data = f.read()
    entries, at = {}, 12
    while at + 8 <= len(data):
        size = struct.unpack("<I", data[at + 4:at + 8])[0]
        body = data[at + 8:at + 8 + size]
        if data[at:at + 4] == b"LIST" and body[:4] == b"INFO":
            inner = 4
            while inner + 8 <= len(body):
                length = struct.unpack("<I", body[inner + 4:inner + 8])[0]
                entries[body[inner:inner + 4].decode()] = body[inner + 8:inner + 8 + length].split(b"\0")[0].decode()
                inner += 8 + length + (length & 1)
        at += 8 + size + (size & 1)
    return entries


def wav_samples(path):
    """The bytes of a WAV's data chunk (whatever its format chunk says)."""
    with open(path, "rb") as f:
        data = f.read()
    at = 12
    while at + 8 <= len(data):
        size = struct.unpack("<I", data[at + 4:at + 8])[0]
        if data[at:at + 4] == b"data":
            return data[at + 8:at + 8 + size]
        at += 8 + size + (size & 1)
    return None


# Three seconds of a tone, 24-bit stereo, with text in LIST/INFO and a bext.
rate, frames = 48000, 3 * 48000
samples = b"".join(struct.pack("<i", int(0.3 * 8388607 * math.sin(2 * math.pi * 440 * n / rate)))[:3] * 2 for n in range(frames))
info = b"INFO" + b"".join(riff_chunk(i, t.encode() + b"\0") for i, t in (
    (b"INAM", "Song A"), (b"IART", "Band"), (b"ICMT", "Second take"), (b"ICOP", "2026 Studio B"), (b"ICRD", "2026-12-01"),
    (b"ISFT", "Workstation")))
body = b"WAVE" + riff_chunk(b"fmt ", struct.pack("<HHIIHH", 1, 2, rate, rate * 6, 6, 24)) + riff_chunk(b"bext", bytes(602)) \
    + riff_chunk(b"LIST", info) + riff_chunk(b"data", samples)
wav_in = os.path.join(work, "in.wav")
with open(wav_in, "wb") as f:
    f.write(b"RIFF" + struct.pack("<I", len(body)) + body)

comm = struct.pack(">hIh", 2, 1000, 16) + bytes.fromhex("400EBB80000000000000")
ssnd = struct.pack(">II", 0, 0) + bytes(4000)
form = b"AIFF" + aiff_chunk(b"COMM", comm) + b"".join(aiff_chunk(c, t) for c, t in (
    (b"NAME", b"Song A"), (b"AUTH", b"Band"), (b"ANNO", b"Take seven"), (b"(c) ", b"2026 Studio B"))) + aiff_chunk(b"SSND", ssnd)
aiff_in = os.path.join(work, "in.aiff")
with open(aiff_in, "wb") as f:
    f.write(b"FORM" + struct.pack(">I", len(form)) + form)

version = subprocess.run([tool, "--version"], capture_output=True, text=True).stdout.split()[1]
# Each case: the input, the options, the bits FLAC holds, its comments, what is named as not given.
cases = [
    ("WAV, 24 bit", wav_in, [], 24,
     {"TITLE": "Song A", "ARTIST": "Band", "COMMENT": "Second take", "COPYRIGHT": "2026 Studio B", "DATE": "2026-12-01"},
     {"bext", "INFO ISFT"}),
    ("WAV, 16 bit", wav_in, ["--bits", "16"], 16,
     {"TITLE": "Song A", "ARTIST": "Band", "COMMENT": "Second take", "COPYRIGHT": "2026 Studio B", "DATE": "2026-12-01"},
     {"bext", "INFO ISFT"}),
    ("AIFF, 16 bit", aiff_in, [], 16, {"TITLE": "Song A", "ARTIST": "Band", "COMMENT": "Take seven", "COPYRIGHT": "2026 Studio B"}, set()),
]
for name, source, options, bits, comments, not_given in cases:
    target = os.path.join(work, name.replace(", ", "-").replace(" ", "") + ".flac")
    ran, report = render(*options, source, target)
    check(ran.returncode == 0, f"{name}: exit status {ran.returncode}: {ran.stderr}")
    check(subprocess.run(["flac", "-s", "-t", target]).returncode == 0, f"{name}: flac -t finds the file sound")
    shown = subprocess.run(["metaflac", "--show-bps", "--show-channels", "--show-sample-rate", target], capture_output=True, text=True).stdout.split()
    check(shown[:2] == [str(bits), "2"], f"{name}: {shown} (bits, channels)")
    check(report.get("format") == f"{bits}-bit FLAC", f"{name}: reported as {report.get('format')}")
    expected = dict(comments, ENCODER=f"Brenmoor {version}")
    check(tags(target) == expected, f"{name}: Vorbis comments {tags(target)}")
    check(set(report.get("metadataNotCarried", [])) == not_given, f"{name}: not carried {report.get('metadataNotCarried')}")
    print(f"{name}: sound, its text as Vorbis comments")

# The same delivery level and dither as WAV: the decoded FLAC holds the WAV render's samples.
for bits in ("16", "24"):
    as_wav, as_flac = os.path.join(work, f"level{bits}.wav"), os.path.join(work, f"level{bits}.flac")
    options = ["--seed", "9", "--bits", bits, "--target-lufs", "-20", "--ceiling", "-3"]
    wav_run, wav_report = render(*options, wav_in, as_wav)
    flac_run, flac_report = render(*options, wav_in, as_flac)
    check(wav_run.returncode == 0 and flac_run.returncode == 0, f"{bits} bit delivery: {wav_run.stderr} {flac_run.stderr}")
    decoded = os.path.join(work, f"decoded{bits}.wav")
    subprocess.run(["flac", "-s", "-d", "-f", as_flac, "-o", decoded], check=False)
    check(wav_samples(decoded) == wav_samples(as_wav), f"{bits} bit: the FLAC's samples are the WAV's")
    check(flac_report.get("outputLevels") == wav_report.get("outputLevels") and flac_report.get("delivery") == wav_report.get("delivery"),
          f"{bits} bit: the same report ({flac_report.get('delivery')} vs {wav_report.get('delivery')})")
    print(f"{bits} bit: delivery level and dither as in WAV")

# FLAC in: bit for bit through a bypassed processor, its comments carried into WAV.
plain = os.path.join(work, "plain16.wav")
render("--bits", "16", "--set", "Bypass=ON", wav_in, plain)
encoded = os.path.join(work, "encoded.flac")
subprocess.run(["flac", "-s", "-f", "-T", "TITLE=Night", "-T", "ARTIST=Band", "-T", "ALBUM=Sessions", plain, "-o", encoded], check=True)
back = os.path.join(work, "back.wav")
ran, report = render("--set", "Bypass=ON", encoded, back)
check(ran.returncode == 0, f"FLAC in: {ran.stderr}")
check(wav_samples(back) == wav_samples(plain), "FLAC in: the samples come back bit for bit")
check(info_of(back) == {"INAM": "Night", "IART": "Band"}, f"FLAC in: TITLE and ARTIST carried as INFO INAM and IART: {info_of(back)}")
check(report.get("metadataNotCarried") == ["Vorbis comment ALBUM"], f"FLAC in: not carried {report.get('metadataNotCarried')}")
print("FLAC in: bit for bit, its comments carried")

# A FLAC cut short is found so, as a WAV is: refused, or rendered as far as it goes.
with open(encoded, "rb") as f:
    whole = f.read()
cut = os.path.join(work, "cut.flac")
with open(cut, "wb") as f:
    f.write(whole[:len(whole) // 2])
ran, _ = render(cut, os.path.join(work, "cut.wav"))
check(ran.returncode == 1 and "is cut short" in ran.stderr, f"cut FLAC: {ran.returncode} {ran.stderr}")
ran, report = render("--accept-truncated", cut, os.path.join(work, "cut.wav"))
check(ran.returncode == 0 and 0 < report.get("samples", 0) < frames, f"cut FLAC rendered as far as it goes: {report.get('samples')}")

# Refused: a FLAC stream, float FLAC.
ran = subprocess.run([tool, "--factory", "--format", "flac", wav_in, "-"], capture_output=True)
check(ran.returncode == 2 and ran.stdout == b"" and b"FLAC is written to files" in ran.stderr, f"FLAC stream: {ran.returncode} {ran.stderr}")
ran, _ = render("--float", wav_in, os.path.join(work, "float.flac"))
check(ran.returncode == 1 and "FLAC is written with 8, 16 or 24-bit samples" in ran.stderr, f"float FLAC: {ran.stderr}")

finish("FLAC files: ok")
