#!/usr/bin/env python3
"""Every shared library the Standalone opens once its window shows must come from a package the
Brenmoor package depends on, directly or through those packages' own dependencies. The framework
opens the X11 libraries and JACK itself, so the package tools cannot see them: this finds what a
user's system must have for the editor to open.

usage: opened-libraries.py PACKAGE.deb UNPACKED_ROOT   (under a display: xvfb-run)
"""
import os
import re
import subprocess
import sys
import tempfile
import time


def depends_of_deb(deb):
    return subprocess.run(["dpkg-deb", "-f", deb, "Depends"], capture_output=True, text=True, check=True).stdout


def names(field):
    """Package names of a Depends field, every alternative included, architecture and version dropped."""
    out = set()
    for part in re.split(r"[,|]", field):
        part = part.strip()
        if part:
            out.add(re.split(r"[\s(:]", part)[0])
    return out


def closure(start):
    seen, todo = set(), list(start)
    while todo:
        p = todo.pop()
        if p in seen:
            continue
        seen.add(p)
        r = subprocess.run(["dpkg-query", "-W", "-f=${Depends}, ${Pre-Depends}, ${Provides}", p],
                           capture_output=True, text=True)
        if r.returncode == 0:
            todo.extend(names(r.stdout) - seen)
    return seen


def owner(path):
    for candidate in (path, os.path.realpath(path)):
        r = subprocess.run(["dpkg", "-S", candidate], capture_output=True, text=True)
        if r.returncode == 0:
            return r.stdout.split(":")[0].strip()
        # /lib is /usr/lib on this system: dpkg may know the other spelling.
        alt = candidate.replace("/usr/lib/", "/lib/", 1) if candidate.startswith("/usr/lib/") else candidate.replace("/lib/", "/usr/lib/", 1)
        r = subprocess.run(["dpkg", "-S", alt], capture_output=True, text=True)
        if r.returncode == 0:
            return r.stdout.split(":")[0].strip()
    return None


def main():
    deb, root = sys.argv[1], sys.argv[2]
    home = tempfile.mkdtemp()
    program = os.path.join(root, "usr/bin/Brenmoor")
    child = subprocess.Popen([program], env=dict(os.environ, HOME=home), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.time() + 60
        while time.time() < deadline:
            r = subprocess.run(["xdotool", "search", "--pid", str(child.pid), "--name", "Brenmoor"], capture_output=True, text=True)
            if r.stdout.strip():
                break
            if child.poll() is not None:
                print("the Standalone ended before its window showed")
                return 1
            time.sleep(0.2)
        else:
            print("the Standalone's window did not show")
            return 1
        time.sleep(1.0)  # the editor paints, the audio devices are scanned
        with open(f"/proc/{child.pid}/maps") as maps:
            libraries = sorted({line.split()[-1] for line in maps if ".so" in line.split()[-1] and line.split()[-1].startswith("/")})
    finally:
        child.terminate()
        child.wait(10)

    allowed = closure(names(depends_of_deb(deb)))
    missing = {}
    for lib in libraries:
        if lib.startswith(os.path.abspath(root)):
            continue  # the package's own
        pkg = owner(lib)
        if pkg is None:
            missing.setdefault("(no package)", []).append(lib)
        elif pkg not in allowed:
            missing.setdefault(pkg, []).append(lib)
    print(f"{len(libraries)} libraries opened")
    for pkg, libs in sorted(missing.items()):
        print(f"not in Depends: {pkg}: {' '.join(libs)}")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
