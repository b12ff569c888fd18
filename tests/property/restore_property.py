#!/usr/bin/env python3
"""Property test of restores from the versions through vellory2-cli.

Each case builds, from its seed, a source tree (files, folders, symlinks,
awkward names) on drive C, backs it up to drive E with a Duplicate run that
keeps versions, then changes the source at random (edits, additions,
removals, renames, a file turned into a folder and back) and runs again, a
few times. Just before one of the later runs it notes the time T and what
the backup held then.

At the end:
  * `--restore --at T --to FOLDER` rebuilds the backup as it was at T
    exactly: every file and symlink with its content, mode and time, every
    folder that held one;
  * `--restore --at T --replace-newer` into the source drive puts every file
    of T back in place, deletes nothing, and keeps every file it replaced in
    the versions folder;
  * the backup drive's mirrored folder is not changed by either restore.

Usage: restore_property.py --build DIR [--cases N] [--seed S] [--keep]
Case i runs with seed S+i; a failure prints the command line that replays it.
"""

import argparse
import hashlib
import os
import random
import shutil
import stat
import subprocess
import sys
import tempfile
import time

DEFAULT_CASES = 30
DEFAULT_SEED = 710001
RUN_TIMEOUT = 20
VERSIONS = ".Vellory2Versions"
CONTROL = ("[Allowed Drives]\r\nASD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nABD=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n\r\n"
           "[Mkdir Copy Delete]\r\n?:\\Data\r\n")
NAMES = ["a.txt", "B.doc", "notes", "with blank.txt", "ümlaut.txt", "semi;colon", "x" * 120, "dot.", ".hidden",
         "deep", "Mail", "2026-12-13 023000", "more", "z.bin"]


def snapshot(root, all_folders=False):
    """{relative path: description} of files and links below root; folders that hold one, or all."""
    result = {}
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root)
            st = os.lstat(path)
            if stat.S_ISLNK(st.st_mode):
                result[rel] = ("link", os.readlink(path), st.st_mtime_ns // 10**9)
            elif stat.S_ISREG(st.st_mode):
                with open(path, "rb") as f:
                    digest = hashlib.sha1(f.read()).hexdigest()
                result[rel] = ("file", st.st_size, digest, stat.S_IMODE(st.st_mode), st.st_mtime_ns)
            elif all_folders and stat.S_ISDIR(st.st_mode):
                result[rel] = ("dir",)
        dirs[:] = [d for d in dirs if not os.path.islink(os.path.join(folder, d))]
    for rel in list(result):
        parent = os.path.dirname(rel)
        while parent:
            result.setdefault(parent, ("dir",))
            parent = os.path.dirname(parent)
    return result


class Case:
    def __init__(self, seed, build, keep):
        self.seed = seed
        self.rng = random.Random(seed)
        self.cli = os.path.join(build, "vellory2-cli")
        self.keep = keep
        self.tmp = tempfile.mkdtemp(prefix="v2restore-")
        self.c = os.path.join(self.tmp, "c")
        self.e = os.path.join(self.tmp, "e")
        self.home = os.path.join(self.tmp, "home")
        self.data = os.path.join(self.c, "Data")
        self.clock = 1_700_000_000
        self.log = []
        self.failures = []

    def env(self):
        return {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "TZ": "UTC", "HOME": self.home,
                "VELLORY2_HOME": self.home, "VELLORY2_DRIVES": "C=%s;E=%s;H=%s" % (self.c, self.e, self.tmp)}

    def run(self, *words):
        try:
            proc = subprocess.run([self.cli] + list(words), env=self.env(), stdin=subprocess.DEVNULL,
                                  capture_output=True, timeout=RUN_TIMEOUT, start_new_session=True)
        except subprocess.TimeoutExpired:
            self.failures.append("hang: %s" % " ".join(words))
            return None
        self.log.append("run %s: exit %d" % (" ".join(words), proc.returncode))
        for line in (proc.stdout + proc.stderr).decode(errors="replace").splitlines()[-8:]:
            self.log.append("  | " + line[:200])
        return proc.returncode

    def write(self, path, mtime=None):
        r = self.rng
        with open(path, "wb") as f:
            f.write(r.randbytes(r.choice([0, 1, 10, 100, 5000])))
        os.chmod(path, r.choice([0o644, 0o600, 0o755, 0o444]))
        self.clock += r.randint(1, 100)
        t = mtime if mtime is not None else self.clock
        os.utime(path, (t, t))

    def fill(self, folder, depth):
        r = self.rng
        for _ in range(r.randint(1, 5)):
            name = r.choice(NAMES) + ("" if r.random() < 0.7 else str(r.randrange(10)))
            path = os.path.join(folder, name)
            if os.path.lexists(path):
                continue
            roll = r.random()
            if roll < 0.25 and depth < 4:
                os.mkdir(path)
                self.fill(path, depth + 1)
            elif roll < 0.33:
                os.symlink(r.choice(["a.txt", "../notes", "/nowhere", "deep/more"]), path)
            else:
                self.write(path)

    def entries(self):
        found = []
        for folder, dirs, files in os.walk(self.data):
            found += [os.path.join(folder, n) for n in dirs + files]
        return found

    def mutate(self):
        r = self.rng
        self.clock += 7200
        for _ in range(r.randint(1, 6)):
            entries = self.entries()
            if not entries:
                self.fill(self.data, 1)
                continue
            path = r.choice(entries)
            is_dir = os.path.isdir(path) and not os.path.islink(path)
            kind = r.choice(["edit", "edit", "add", "remove", "remove", "rename", "type"])
            if kind == "edit" and not is_dir and not os.path.islink(path):
                os.chmod(path, 0o644)
                self.write(path)
            elif kind == "add":
                self.fill(path if is_dir else os.path.dirname(path), 2)
            elif kind == "remove":
                shutil.rmtree(path) if is_dir else os.unlink(path)
            elif kind == "rename" and not os.path.lexists(path + "-renamed"):
                os.rename(path, path + "-renamed")
            elif kind == "type":
                shutil.rmtree(path) if is_dir else os.unlink(path)
                if is_dir:
                    self.write(path)
                else:
                    os.mkdir(path)
                    self.fill(path, 3)
            else:
                continue
            self.log.append("  %s %s" % (kind, os.path.relpath(path, self.c)))

    def duplicate(self):
        return self.run("FILE=H:\\mine.ini", "SOURCE=C", "BACKUP=E", "ANCD", "DUPLICATE_NOCONFIRM", "EXECUTE")

    def execute(self):
        r = self.rng
        for d in (self.data, self.e, self.home):
            os.makedirs(d, exist_ok=True)
        with open(os.path.join(self.tmp, "mine.ini"), "w", newline="") as f:
            f.write(CONTROL)
        self.fill(self.data, 1)
        runs = r.randint(2, 4)
        noted = r.randint(1, runs - 1)  # T lies before run noted + 1
        at = state = None
        for number in range(1, runs + 1):
            if number > 1:
                self.log.append("changes before run %d:" % number)
                self.mutate()
            if number == noted + 1:
                # The backup as it is now; the next run starts in a later second.
                state = snapshot(os.path.join(self.e, "Data"))
                at = time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime())
                while time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime()) == at:
                    time.sleep(0.05)
                self.log.append("T = %s" % at)
            # A file turned into a folder fails the Copy step once, until Delete removed the backup's file.
            if self.duplicate() != 0 and self.duplicate() != 0:
                self.failures.append("run %d failed twice" % number)
                return
        mirrored = snapshot(os.path.join(self.e, "Data"))

        restored = os.path.join(self.tmp, "restored")
        if self.run("--restore", "--at", at, "--to", restored, "FILE=H:\\mine.ini", "SOURCE=C", "BACKUP=E") != 0:
            self.failures.append("restore into a folder failed")
            return
        self.compare("restore into a folder", state, snapshot(os.path.join(restored, "Data")))

        before = snapshot(self.data, all_folders=True)
        if self.run("--restore", "--at", at, "--replace-newer", "FILE=H:\\mine.ini", "SOURCE=C", "BACKUP=E") != 0:
            self.failures.append("restore in place failed")
            return
        after = snapshot(self.data, all_folders=True)
        # Every file of T is back; whatever it did not replace is still there.
        for rel, desc in state.items():
            if desc[0] != "dir" and after.get(rel) != desc and not self.in_the_way(rel, state, before):
                self.failures.append("in place: %s is %s, was %s at T" % (rel, after.get(rel), desc))
        for rel, desc in before.items():
            if rel not in after:
                self.failures.append("in place: %s was deleted" % rel)
            elif rel not in state and after[rel] != desc:
                self.failures.append("in place: %s changed, but is no file of T" % rel)
        replaced = [rel for rel, desc in before.items() if desc[0] != "dir" and rel in state and after[rel] != desc]
        kept = [n for n in os.listdir(os.path.join(self.e, VERSIONS)) if n.endswith(" restored-over")]
        for rel in replaced:
            if not any(os.path.lexists(os.path.join(self.e, VERSIONS, k, "Data", rel)) for k in kept):
                self.failures.append("in place: %s was replaced without being kept" % rel)
        if snapshot(os.path.join(self.e, "Data")) != mirrored:
            self.failures.append("a restore changed the backup")

    @staticmethod
    def in_the_way(rel, state, before):
        """A folder where T had a file (or the other way round) stays; so does what lies below it."""
        parts = rel.split(os.sep)
        for i in range(1, len(parts) + 1):
            prefix = os.sep.join(parts[:i])
            now, then = before.get(prefix), state.get(prefix)
            if now is not None and then is not None and (now[0] == "dir") != (then[0] == "dir"):
                return True
            if now is not None and now[0] != "dir" and i < len(parts):
                return True
        return False

    def compare(self, what, want, got):
        for rel in sorted(set(want) | set(got)):
            if want.get(rel) != got.get(rel):
                self.failures.append("%s: %s is %s, was %s at T" % (what, rel, got.get(rel), want.get(rel)))

    def cleanup(self):
        if not self.keep:
            shutil.rmtree(self.tmp, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True)
    parser.add_argument("--cases", type=int, default=int(os.environ.get("VELLORY2_PROPERTY_CASES", DEFAULT_CASES)))
    parser.add_argument("--seed", type=int, default=DEFAULT_SEED)
    parser.add_argument("--keep", action="store_true", help="keep the sandbox of failing cases")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    print("restore property: %d cases from seed %d" % (args.cases, args.seed), flush=True)
    failed = 0
    for seed in range(args.seed, args.seed + args.cases):
        case = Case(seed, build, args.keep)
        try:
            case.execute()
        except Exception as e:  # a broken case is a failure to look at, not a crash of the whole test
            case.failures.append("exception: %r" % e)
        if case.failures:
            failed += 1
            print("\nFAIL seed %d\n%s" % (seed, "\n".join(case.log)))
            for failure in case.failures[:10]:
                print("  " + failure[:300])
            if args.keep:
                print("  sandbox kept: %s" % case.tmp)
            print("replay: python3 %s --build %s --seed %d --cases 1" % (os.path.abspath(__file__), build, seed),
                  flush=True)
        else:
            case.cleanup()
    print("restore property: %d of %d cases failed" % (failed, args.cases))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
