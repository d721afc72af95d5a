#!/usr/bin/env python3
"""An interrupted batch says the truth about every file: each output in place is counted as
rendered and has its JSON object, every input without an output is named as not rendered, and no
temporary file is left, whenever the signal comes (many short files, several moments, files
rendered two and three at once). Past 64 files at once (-j 100) every temporary file still goes.

usage: interrupted-batch.py RENDER_TOOL"""
import json, math, os, signal, struct, subprocess, time, wave

from render_script import check, finish, tool, work  # noqa: E402


def write_input(path, seconds, rate=44100):
    frames = int(seconds * rate)
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<hh", v, v) for v in
                               (int(8000 * math.sin(2 * math.pi * 440 * n / rate)) for n in range(frames))))


def wait_for(condition, limit=120.0):
    """Polls a condition of the files on disk; true once it holds."""
    end = time.monotonic() + limit
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.002)
    return False


def temporaries(folder):
    return [n for n in os.listdir(folder) if n.startswith(".brenmoor-")]


def outputs(folder):
    return sorted(n for n in os.listdir(folder) if n.endswith(".wav"))


# Many short files: several finish every second on two cores, so a signal often lands just as
# one is put in place.
count = 24
inputs = []
for i in range(count):
    path = os.path.join(work, f"take{i:02d}.wav")
    write_input(path, 0.3)
    inputs.append(path)

runs = [(jobs, after) for jobs in (2, 3) for after in (0, 1, 3, 6, 10, 15)]
for run, (jobs, after) in enumerate(runs):
    folder = os.path.join(work, f"out{run}")
    os.mkdir(folder)
    what = f"-j {jobs}, SIGINT after {after} outputs"
    process = subprocess.Popen([tool, "--factory", "--json", "-j", str(jobs), *inputs, folder],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    started = wait_for(lambda: len(outputs(folder)) >= after and (after > 0 or temporaries(folder)))
    check(started, f"{what}: the batch got that far")
    process.send_signal(signal.SIGINT)
    out, err = process.communicate()
    if process.returncode == 0:
        print(f"{what}: the batch ended before the signal; not a case")
        continue
    check(process.returncode == -signal.SIGINT, f"{what}: ended by the signal ({process.returncode}): {err}")
    check(temporaries(folder) == [], f"{what}: temporary files left: {temporaries(folder)}")
    try:
        lines = [json.loads(line) for line in out.splitlines() if line.strip()]
    except ValueError:
        check(False, f"{what}: JSON Lines: {out!r}")
        continue
    summary = lines[-1].get("summary", {})
    objects = lines[:-1]
    in_place = [os.path.join(work, n) for n in outputs(folder)]
    rendered_inputs = [o["input"] for o in objects if o.get("exitStatus") == 0]
    check(summary.get("interrupted") is True and summary.get("exitStatus") == 130, f"{what}: summary {summary}")
    check(rendered_inputs == in_place, f"{what}: JSON objects for {len(rendered_inputs)} files, {len(in_place)} in place")
    check(summary.get("rendered") == len(in_place), f"{what}: rendered {summary.get('rendered')}, {len(in_place)} in place")
    not_rendered = [p for p in inputs if p not in in_place]
    check(summary.get("notRendered") == not_rendered,
          f"{what}: notRendered names {len(summary.get('notRendered', []))} files, {len(not_rendered)} are missing: "
          f"{sorted(set(summary.get('notRendered', [])) & set(in_place))} are in place")
    check(summary.get("rendered", 0) + summary.get("failed", 0) + len(summary.get("notRendered", [])) == count,
          f"{what}: every file accounted for once")
    check([o["input"] for o in objects] == sorted((o["input"] for o in objects), key=inputs.index),
          f"{what}: JSON objects in input order")
    shown = err.split("interrupted; ")[-1]
    check(all(os.path.basename(p) not in shown for p in in_place), f"{what}: a file in place said not rendered: {shown}")
    for name in outputs(folder):
        with wave.open(os.path.join(folder, name)) as w:
            check(w.getnframes() == int(0.3 * 44100), f"{what}: {name} is whole")
    print(f"{what}: {len(in_place)} rendered and said so, {len(not_rendered)} named as not rendered")

# A hundred files at once: every temporary file goes, not only those of the first 64 threads.
# Each is long and slow to render (1-sample blocks, oversampled), so all are open together.
many = 100
slow = os.path.join(work, "slow.wav")
write_input(slow, 20.0, 8000)
folder = os.path.join(work, "many")
os.mkdir(folder)
names = []
for i in range(many):
    name = os.path.join(work, f"slow{i:03d}.wav")
    os.link(slow, name)
    names.append(name)
process = subprocess.Popen([tool, "--factory", "-q", "--block", "1", "--set", "OS Type=HD", "-j", str(many), *names, folder],
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
reached = wait_for(lambda: len(temporaries(folder)) > 64 or process.poll() is not None, 300) and process.poll() is None
check(reached, f"-j {many}: more than 64 files written at once ({len(temporaries(folder))})")
process.send_signal(signal.SIGINT)
_, err = process.communicate()
check(process.returncode == -signal.SIGINT, f"-j {many}: ended by the signal ({process.returncode})")
check(temporaries(folder) == [], f"-j {many}: {len(temporaries(folder))} temporary files left")
print(f"-j {many}: interrupted with more than 64 files open, none left")

finish("interrupted batches: ok")
