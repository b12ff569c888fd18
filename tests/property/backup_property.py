#!/usr/bin/env python3
"""Property test of backup runs through vellory2-cli.

Each case builds, from its seed, a sandbox with a temporary drive table
(C = a source drive, E = a backup drive, program directory, home and current
directory all inside one temporary directory), a source tree with awkward
names, symlinks, empty directories and special files, and a control file with
extra words, quotes, blanks and option lines. It then runs a few backups,
changing the tree between runs (edits, additions, removals, type changes,
case-only renames, a tampered backup).

After every run:
  * the source drive is unchanged (names, types, contents, modes, file
    times, symlink targets), except that files named by a Clean line may be
    gone when Clean ran;
  * on the backup drive nothing outside the directories the control file
    names has changed;
  * the program did not crash or hang, and did not report a failure while
    exiting 0;
  * after a run that exits 0 with Copy and Delete active (without
    confirmation) and only the standard options, every directory named by
    the control file is mirrored exactly, but for excluded names and files
    that are not regular files, directories or symlinks.

With --fat vfat or --fat exfat the backup drive is a folder on a FAT32 or
exFAT image mounted through FUSE, as a USB stick would be: a mirror then
holds every file's data, but not its permissions; entries FAT cannot hold
fail the run. Without root, /dev/fuse
or the tools the script exits 77 (skipped) and says why.

Usage: backup_property.py --build DIR [--cases N] [--seed S] [--keep] [--fat KIND]
Environment: VELLORY2_PROPERTY_CASES, VELLORY2_PROPERTY_SEED ("random" for a
fresh base seed). Case i runs with seed S+i; a failure prints the command
line that replays it alone. Each case draws a set of features (kinds of
names, symlinks, extra words, option presets, ...); --without leaves some
out everywhere, and --explain finds, for each failing case, the fewest
features that still make it fail.
"""

import argparse
import hashlib
import os
import random
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import time
import traceback

DEFAULT_CASES = 200
DEFAULT_SEED = 230001
NESTED_NAME = "Backup Drive"  # the backup drive's folder when it lies inside the source
RUN_TIMEOUT = 10  # seconds per program run (they take well under one); a hang is a failure
# Left out on a FAT stick: the backup inside the source is no stick, and FUSE
# FAT file systems crawl through chains of hundreds of directories.
NOT_ON_FAT = {"nested", "deep"}

DEFAULTS = {  # engine options of each action until an argument line changes them
    "clean": "/fm/a-s/del/s/e",
    "copy": "/fm/a-s/cp/s/rs/nf/e",
    "delete": "/fm/a-s/del/s/rs/nm/e",
    "total": "/ts/a-s/e",
}
ARG_KEYS = {"IARG=": "clean", "CARG=": "copy", "DARG=": "delete"}
CONTROL_DELIMITERS = ' ";!,><|\t\n\v\f\r'
LIST_DELIMITERS = ' ";,\t\n\v\f\r'
WHITE = " \t\r\n\v\f"

# Names by kind: the weight each kind is drawn with and its names ("long" is
# made). Every kind but "plain" only in cases that carry it as a feature; the
# kinds in UNNAMEABLE cannot be written in a control file line.
NAMES = {
    "plain": (6, ["Mail", "notes.txt", "report.pdf", "a", "B", "data.bin", "Photos", "src", "x.y.z", "README",
                  "2025", "file 1.dat", "lib", "index.html", "z"]),
    "blanks": (2, ["my file.txt", " lead.txt", "trail ", "two  blanks", "tab\there", "end.", " "]),
    "unicode": (2, ["Grüße.txt", "日本語", "ñandú", "Ωmega", "emoji-\U0001F600.txt", "e\u0301cole", "Ärger", "ß"]),
    "dots": (1, [".hidden", ".git", "..dots", ".a.b", "..."]),
    "odd": (1, ["a;b", "a,b", "bang!", "[x]", "a=b", "it's", "per%cent", "#1", "~tilde", "a&b", "q\"uote", "<in>",
                "p|pe", "at@sign", "dollar$HOME", "-dash"]),
    "wild": (1, ["star*", "q?mark", "*", "?"]),
    "long": (1, []),
    "backslash": (1, ["back\\slash"]),
    "newline": (1, ["new\nline"]),
    "badutf8": (1, [os.fsdecode(b"bad\xff\xfename")]),
}
UNNAMEABLE = {"backslash", "newline", "badutf8"}

# What a case may hold, with the chance that it does.
FEATURES = [
    ("symlinks", 0.6, "links to files and directories, dangling, looping, and to the source drive outside the data"),
    ("blanks", 0.5, "names with blanks and tabs, leading, trailing or only"),
    ("unicode", 0.5, "names beyond ASCII"),
    ("dots", 0.4, "names with leading dots"),
    ("odd", 0.3, "names with separators, quotes and other punctuation"),
    ("casetwins", 0.15, "files and directories whose names differ only in case"),
    ("long", 0.15, "names of about 255 bytes"),
    ("clean", 0.5, "a [Clean] section and .obj files for it"),
    ("excludes", 0.5, "/e exclude options on lines and in argument lines"),
    ("words", 0.25, "extra words that are not options after a line's path"),
    ("semantic", 0.2, "other engine options after a line's path or in argument lines"),
    ("preset", 0.2, "the engine preset variable Vellory2CMD set for the run"),
    ("fifo", 0.1, "FIFOs in the source tree"),
    ("wild", 0.1, "names holding * or ?"),
    ("deep", 0.08, "a directory chain many levels deep or beyond the system's path limit"),
    ("oldtimes", 0.1, "file times outside the years DOS times can hold"),
    ("longline", 0.06, "a line whose engine command line passes its limit"),
    ("nested", 0.05, "the backup drive is a folder inside a directory being backed up"),
    ("fifocontrol", 0.04, "the last run names a FIFO as its control file"),
    ("backslash", 0.04, "a name holding a backslash"),
    ("newline", 0.04, "a name holding a line feed"),
    ("badutf8", 0.04, "a name that is not UTF-8"),
    ("linecase", 0.1, "control lines naming directories in another case"),
    ("separate", 0.4, "Copy and Delete lines in sections of their own"),
    ("typechange", 0.4, "files, directories and links changing type between runs"),
    ("caserename", 0.3, "case-only renames between runs"),
    ("closetimes", 0.4, "changed files only 3 to 5 seconds newer than their backup"),
]

# Command words and the states of Make, Clean, Total, Copy and Delete they
# give, drawn while a random number is below the first column.
COMMANDS = [
    (0.55, "DUPLICATE_NOCONFIRM", dict(make=2, clean=2, total=0, copy=2, delete=2)),
    (0.65, "SYNC_NOCONFIRM", dict(make=0, clean=2, total=0, copy=2, delete=2)),
    (0.75, "COPY/DELETE_NOCONFIRM", dict(make=0, clean=0, total=0, copy=2, delete=2)),
    (0.82, "ALL=YN", dict(make=2, clean=2, total=2, copy=2, delete=2)),
    (0.90, "ALL=N MAKE=YN COPY=YN DELETE=YN", dict(make=2, clean=0, total=0, copy=2, delete=2)),
    (0.95, "TOTAL_NOCONFIRM", dict(make=0, clean=0, total=2, copy=0, delete=0)),
    (1.00, "DUPLICATE_CONFIRM", dict(make=1, clean=1, total=0, copy=1, delete=1)),
]
COPY_EXCLUDES = ["*.tmp", "Cache", "*.bak"]
SEMANTIC_EXTRAS = ["/-s", "/ts", "/to", "/k", "/-k", "/w", "/b", "/ba", "/o-d", "/a-h", "/ah", "/-a", "/s500",
                   "/-s1K", "/d-5", "/t9:30", "/gmt", "/ms", "/md", "/m", "/df", "/nm", "/idd", "/l", "/f", "/dr",
                   "/de", "/an", "/?", "/ver", "/zz", "//", "/", "/-rs", "/-nf", "/e", "/o"]
WORD_EXTRAS = ["notes", "keep this", "?:\\Data\\Other", "C:\\Work", "E:\\Data\\Unlisted", "\"quoted words\"",
               "..", "E:\\", "C:\\", "*.*", "-r", "--help", "x=y", "\\", "Unlisted"]
PRESETS = ["/fm/del", "/fm/mv", "/-s", "/ts", "/to", "/a-h", "/e*.*", "/k", "/m", "/nm", "/fm/del/s/rs", "/-nf/m",
           "/zz", "/fm/cp", "/idd"]


VERSIONS_FOLDER = ".Vellory2Versions"


def fold(text):
    return text.casefold()


def spec_regex(pattern):
    """A file spec as the program matches it: "*" any run, "?" one character, case ignored."""
    if pattern in ("*", "*.*"):
        return re.compile(r".*", re.S)
    out = ""
    for ch in pattern:
        out += ".*" if ch == "*" else "." if ch == "?" else re.escape(ch)
    return re.compile(out, re.S | re.I)


def matches_any(name, regexes):
    return any(r.fullmatch(name) for r in regexes)


# ----------------------------------------------------------------- snapshots

def snapshot(root, keep_times=False):
    """{relative path: description} of everything below root, links not followed.

    Directory times are left out: cleaning a directory changes its time.
    Walks by directory descriptors, so paths longer than the system's path
    limit are seen too. keep_times gives each file read its time back
    (fusefat gives a file it reads the time of the reading).
    """
    result = {}
    try:
        top = os.open(root, os.O_RDONLY | os.O_DIRECTORY)
    except OSError:
        return result
    stack = [("", top)]
    while stack:
        rel, fd = stack.pop()
        try:
            names = os.listdir(fd)
        except OSError as e:
            result[rel + "/?"] = ("unreadable", str(e))
            names = []
        for name in names:
            path_rel = os.path.join(rel, name) if rel else name
            st = os.lstat(name, dir_fd=fd)
            mode = st.st_mode
            if stat.S_ISLNK(mode):
                result[path_rel] = ("link", os.readlink(name, dir_fd=fd))
            elif stat.S_ISDIR(mode):
                result[path_rel] = ("dir", stat.S_IMODE(mode))
                stack.append((path_rel, os.open(name, os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW, dir_fd=fd)))
            elif stat.S_ISREG(mode):
                h = hashlib.sha1()
                f = os.open(name, os.O_RDONLY | os.O_NOFOLLOW, dir_fd=fd)
                try:
                    while block := os.read(f, 1 << 16):
                        h.update(block)
                finally:
                    os.close(f)
                if keep_times:
                    os.utime(name, ns=(st.st_atime_ns, st.st_mtime_ns), dir_fd=fd)
                result[path_rel] = ("file", st.st_size, h.hexdigest(), stat.S_IMODE(mode), st.st_mtime_ns)
            else:
                result[path_rel] = ("special", stat.S_IFMT(mode))
        os.close(fd)
    return result


def show(path):
    return repr(path)


# ------------------------------------------------------------- control file

def control_token(trimmed):
    """First token of a trimmed placeholder line and the rest, white space skipped.

    None for a quote that is never closed (the program reports it)."""
    if trimmed.startswith('"'):
        close = trimmed.find('"', 1)
        if close < 0:
            return None
        token, rest = trimmed[1:close], trimmed[close + 1:]
    else:
        end = len(trimmed)
        for i, ch in enumerate(trimmed):
            if ch in CONTROL_DELIMITERS:
                end = i
                break
        token, rest = trimmed[:end], trimmed[end:]
    return token, rest.lstrip(WHITE)


def split_list(text):
    """Tokens of an engine command line: quoted tokens keep their blanks."""
    tokens, i = [], 0
    while i < len(text):
        ch = text[i]
        if ch == '"':
            close = text.find('"', i + 1)
            close = len(text) if close < 0 else close
            if close > i + 1:
                tokens.append(text[i + 1:close])
            i = close + 1
        elif ch in LIST_DELIMITERS:
            i += 1
        else:
            end = i
            while end < len(text) and text[end] not in LIST_DELIMITERS:
                end += 1
            tokens.append(text[i:end])
            i = end
    return tokens


def classify_options(text):
    """(options other than excludes, exclude specs, words) of an option text."""
    options, excludes, words = set(), [], []
    for token in split_list(text):
        if not token.startswith("/"):
            words.append(token)
            continue
        parts = token.split("/")[1:]
        for k, part in enumerate(parts):
            low = part.lower()
            if low.startswith("e") and len(part) > 1 and not part[1].isspace():
                spec = "/".join(parts[k:])[1:]
                name = spec[spec.rfind(":") + 1:]
                name = name[name.rfind("\\") + 1:]
                if name:
                    excludes.append(name)
                break
            if low != "e":
                options.add(low)
    return options, excludes, words


class ControlModel:
    """What the program should take from a control file, action by action."""

    KEYWORDS = {"make": ("MKDIR", "MAKEDIR"), "clean": ("[CLEAN]",), "total": ("TOTAL",), "copy": ("COPY",),
                "delete": ("DELETE",)}

    def __init__(self, text):
        self.broken = False  # a quote that is never closed on a processed line
        self.lines = {a: [] for a in self.KEYWORDS}  # action -> [(path token, options text, extras)]
        raw_lines = re.split(r"\r\n|\n", text)
        for action in self.KEYWORDS:
            in_section, args = False, ""
            for raw in raw_lines:
                raw = raw.split("\r")[0]
                line = raw.strip(WHITE)
                upper = line.upper()
                if in_section and action in DEFAULTS and not args:
                    args = DEFAULTS[action]
                if line.startswith("["):
                    in_section = self.heading_has(upper, action)
                    continue
                key = upper[:5]
                if in_section and ARG_KEYS.get(key) == action:
                    args = line[5:].lstrip(WHITE)
                    continue
                if in_section and (line.startswith("?") or line.startswith('"?')):
                    taken = control_token(line)
                    if taken is None:
                        self.broken = True
                        continue
                    token, extras = taken
                    if token.startswith("?:\\"):
                        self.lines[action].append((token, args if action in DEFAULTS else "", extras))

    def heading_has(self, upper, action):
        for special in ("[HEADER]", "[D.EXE]", "[ALLOWED DRIVES]", "[COMMENTS]"):
            if special in upper:
                return False
        return any(k in upper for k in self.KEYWORDS[action])


# ---------------------------------------------------------------- the case

class Case:
    def __init__(self, seed, build, keep, without=(), always=(), fat_root=None):
        self.seed = seed
        self.fat_root = fat_root
        self.without = set(without)
        self.always = set(always) - self.without
        self.rng = None  # the stream of the step being generated (see stream())
        self.cli = os.path.join(build, "vellory2-cli")
        self.keep = keep
        self.tmp = tempfile.mkdtemp(prefix="v2prop-")
        self.c = os.path.join(self.tmp, "c")
        self.e = os.path.join(fat_root, "case%d" % seed) if fat_root else os.path.join(self.tmp, "e")
        self.home = os.path.join(self.tmp, "home")
        self.work = os.path.join(self.c, "Work")
        self.data = os.path.join(self.c, "Data")
        self.features = set()
        self.log = []  # what was done, for the failure report
        self.failures = []
        self.clock = 1_600_000_000 * 10**9 + random.Random("%d/clock" % seed).randrange(10**9)
        self.e_root = self.e
        self.mutating = False  # new files get times newer than any before

    def stream(self, purpose):
        """Each step draws from its own stream, so that leaving out one
        feature changes as little else as possible."""
        self.rng = random.Random("%d/%s" % (self.seed, purpose))
        return self.rng

    # -- features and names

    def pick_features(self):
        r = self.rng
        for name, p, _ in FEATURES:
            if r.random() < p and name not in self.without and not (self.fat_root and name in NOT_ON_FAT):
                self.features.add(name)
        self.features |= self.always

    def name(self, taken, writable=False):
        """A fresh name for a directory whose names (folded) are in `taken`;
        `writable`: one that a control file line can name."""
        r = self.rng
        kinds = [k for k in NAMES if k == "plain" or (k in self.features and not (writable and k in UNNAMEABLE))]
        for _ in range(50):
            kind = r.choices(kinds, [NAMES[k][0] for k in kinds])[0]
            if kind == "long":
                unit = r.choice(["x", "ü", "日"])
                base = unit * (255 // len(unit.encode()) - r.randrange(3))
            else:
                base = r.choice(NAMES[kind][1])
            candidate = base if r.random() < 0.5 or kind == "long" else base + str(r.randrange(100))
            if len(os.fsencode(candidate)) > 255 or candidate in (".", ".."):
                continue
            if fold(candidate) not in taken:
                taken.add(fold(candidate))
                return candidate
        base = "n%d" % r.randrange(10**6)
        taken.add(fold(base))
        return base

    # -- tree building

    def next_time(self):
        r = self.rng
        if self.mutating:
            # Newer than anything before: a stale copy left in the backup by a
            # failed run is then older than the new file, which must replace it.
            return self.clock + r.randrange(10**9)
        if "oldtimes" in self.features and r.random() < 0.5:
            return r.choice([0, 5 * 10**9, 315532800 * 10**9 - 10**9, 4354819200 * 10**9 + 7, 7258118400 * 10**9])
        return self.clock - r.randrange(10**17) // 10**3 * 10**3 + r.randrange(10**9)

    def write_file(self, path, size=None, mtime=None):
        r = self.rng
        if size is None:
            size = r.choice([0, 1, 7, 100, 1500, 4096, 20000]) if r.random() < 0.97 else 300_000
        with open(path, "wb") as f:
            f.write(r.randbytes(size))
        mode = r.choice([0o644, 0o644, 0o600, 0o444, 0o755])
        if not (self.fat_root and path.startswith(self.fat_root + "/")):  # FAT keeps no modes
            os.chmod(path, mode)
        t = self.next_time() if mtime is None else mtime
        os.utime(path, ns=(t, t), follow_symlinks=False)

    def fill(self, directory, depth, budget):
        """Files and directories below directory; returns the number of entries made."""
        r = self.rng
        taken = {fold(n) for n in os.listdir(directory)}
        made = 0
        for _ in range(r.randint(0, 5)):
            if made >= budget:
                break
            name = self.name(taken)
            path = os.path.join(directory, name)
            roll = r.random()
            if roll < 0.25 and depth < 4:
                os.mkdir(path)
                made += 1 + self.fill(path, depth + 1, budget - made)
            elif roll < 0.3 and "fifo" in self.features:
                os.mkfifo(path)
                made += 1
            else:
                self.write_file(path)
                made += 1
            if "casetwins" in self.features and r.random() < 0.3 and not os.path.islink(path):
                twin = name.swapcase()
                if twin != name and not os.path.lexists(os.path.join(directory, twin)):
                    if os.path.isdir(path):
                        os.mkdir(os.path.join(directory, twin))
                        made += 1 + self.fill(os.path.join(directory, twin), depth + 1, budget - made)
                    else:
                        self.write_file(os.path.join(directory, twin))
                        made += 1
                    taken.add(fold(twin))
        for ext, feature in [(".obj", "clean"), (".tmp", "excludes"), (".bak", "excludes")]:
            if feature in self.features and r.random() < 0.3:
                self.write_file(os.path.join(directory, "made%d%s" % (r.randrange(100), ext)))
        if "excludes" in self.features and r.random() < 0.1 and depth < 4:
            cache = os.path.join(directory, r.choice(["Cache", "cache"]))
            if fold("cache") not in taken:
                taken.add(fold("cache"))
                os.mkdir(cache)
                self.write_file(os.path.join(cache, "cached.dat"))
        return made

    def all_entries(self, root):
        """Paths below root that the system can still take by name."""
        found = []
        for dirpath, dirnames, filenames in os.walk(root):
            for n in dirnames + filenames:
                path = os.path.join(dirpath, n)
                if len(os.fsencode(path)) < 4000:
                    found.append(path)
        return found

    def add_symlink(self, directory, taken=None):
        r = self.rng
        taken = {fold(n) for n in os.listdir(directory)} if taken is None else taken
        name = self.name(taken)
        targets = [p for p in self.all_entries(self.data) if not os.path.islink(p)]
        roll = r.random()
        if roll < 0.55 and targets:
            target = os.path.relpath(r.choice(targets), directory)
        elif roll < 0.7:
            target = r.choice(["nowhere", "../missing/x", "gone.txt"])
        elif roll < 0.8:
            target = r.choice([".", ".."]) if os.path.relpath(directory, self.data) != "." else "."
        else:
            # Into the source drive outside the data: a link in the backup
            # then points back at the source drive.
            target = os.path.join(self.c, "Other", r.choice(["Docs", "keep.txt", "Docs/inner.txt"]))
        os.symlink(target, os.path.join(directory, name))
        t = self.next_time()
        os.utime(os.path.join(directory, name), ns=(t, t), follow_symlinks=False)

    def deep_chain(self, top):
        """A chain of directories: many levels, or a path longer than the system's path limit."""
        r = self.rng
        if r.random() < 0.5:
            names = ["level%02d-%s" % (i, "d" * r.randint(1, 8)) for i in range(r.randint(20, 40))]
        else:
            names = ["%02d%s" % (i, "L" * r.randint(200, 240)) for i in range(r.randint(17, 22))]
        fd = os.open(top, os.O_RDONLY | os.O_DIRECTORY)
        for name in names:
            os.mkdir(name, dir_fd=fd)
            inner = os.open(name, os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
            os.close(fd)
            fd = inner
        f = os.open("deep.txt", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd)
        os.write(f, r.randbytes(100))
        os.close(f)
        t = self.next_time()
        os.utime("deep.txt", ns=(t, t), dir_fd=fd)
        os.close(fd)

    def build(self):
        r = self.rng
        for d in [self.c, self.e, self.home, self.work, self.data, os.path.join(self.c, "ctl"),
                  os.path.join(self.c, "Other", "Docs"), os.path.join(self.e, "Keep"),
                  os.path.join(self.e, "Data", "Unlisted"), os.path.join(self.tmp, "run")]:
            os.makedirs(d, exist_ok=True)
        self.write_file(os.path.join(self.c, "Other", "keep.txt"))
        self.write_file(os.path.join(self.c, "Other", "Docs", "inner.txt"))
        self.write_file(os.path.join(self.work, "here.txt"))
        self.write_file(os.path.join(self.e, "Keep", "old backup.txt"))
        self.write_file(os.path.join(self.e, "Data", "Unlisted", "not named.txt"))
        taken = set()
        self.roots = []
        for _ in range(r.randint(1, 3)):
            name = self.name(taken, writable=True)
            os.mkdir(os.path.join(self.data, name))
            self.roots.append(name)
            self.fill(os.path.join(self.data, name), 1, 40)
        if "deep" in self.features:
            self.deep_chain(os.path.join(self.data, self.roots[0]))
        if "symlinks" in self.features:
            dirs = [os.path.join(self.data, n) for n in self.roots]
            dirs += [p for p in self.all_entries(self.data) if os.path.isdir(p) and not os.path.islink(p)]
            for _ in range(r.randint(1, 4)):
                self.add_symlink(r.choice(dirs))
        if "nested" in self.features:
            # The backup drive is a folder inside a directory being backed up.
            self.e_root = os.path.join(self.data, self.roots[0], NESTED_NAME)
            os.makedirs(os.path.join(self.e_root, "Keep"))
            self.write_file(os.path.join(self.e_root, "Keep", "old backup.txt"))

    # -- control file

    def placeholder_line(self, rel):
        """A control line naming ?:\\Data\\rel, with the case's quirks."""
        r = self.rng
        path = "?:\\Data" + ("\\" + rel.replace("/", "\\") if rel else "")
        if "linecase" in self.features and r.random() < 0.5:
            path = "?:\\" + path[3:].swapcase()
        if r.random() < 0.2:
            path += "\\"
        quoted = r.random() < 0.6 or any(ch in rel for ch in CONTROL_DELIMITERS)
        if r.random() < 0.1:
            quoted = not quoted
        text = '"%s"' % path if quoted else path
        extras = []
        if "excludes" in self.features and r.random() < 0.6:
            for spec in r.sample(COPY_EXCLUDES, r.randint(1, 2)):
                extras.append(r.choice(["/e%s", "/E%s", '"/e%s"']) % spec)
        if "words" in self.features and r.random() < 0.5:
            extras.append(r.choice(WORD_EXTRAS))
        if "semantic" in self.features and r.random() < 0.4:
            extras.append(r.choice(SEMANTIC_EXTRAS))
        r.shuffle(extras)
        if "longline" in self.features and r.random() < 0.5:
            # The engine command line then passes its limit before the options that follow.
            extras.insert(0, "/e" + "x" * r.randint(8100, 8300))
        sep = r.choice([" ", "  ", "\t", " "])
        line = text + (sep + sep.join(extras) if extras else "")
        return r.choice(["", " ", "\t"]) + line + r.choice(["", " ", "\t "])

    def arg_line(self, key):
        r = self.rng
        action = ARG_KEYS[key]
        value = DEFAULTS[action]
        roll = r.random()
        if roll < 0.3:
            value = value.upper()
        elif roll < 0.45:
            value = ""
        elif roll < 0.6 and "excludes" in self.features:
            value += " /e" + r.choice(COPY_EXCLUDES)
        elif roll < 0.8 and "semantic" in self.features and action != "clean":
            value += r.choice(SEMANTIC_EXTRAS)
        return r.choice([key, key.lower(), key.capitalize()]) + r.choice(["", " ", "\t"]) + value

    def control_text(self):
        r = self.rng
        out = []
        if r.random() < 0.5:
            out += ["[D.EXE]", '"?:\\ctl"', ""]
        if r.random() < 0.5:
            out += ["[Header]", "Property case %d" % self.seed, ""]
        if r.random() < 0.3:
            out += ["[Allowed Drives]", "ASD=ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABD=ABCDEFGHIJKLMNOPQRSTUVWXYZ", ""]
        if "clean" in self.features:
            out.append(r.choice(["[Clean]", "[clean]", "  [CLEAN]  "]))
            if r.random() < 0.3:
                out.append(self.arg_line("IARG="))
            out.append(r.choice(['?:\\Data\\*.obj', '"?:\\Data\\*.obj"', '?:\\Data\\%s\\*.obj' % self.roots[0]]))
            out.append("")
        rels = list(self.roots)
        if r.random() < 0.2:
            rels = [""]  # the whole data directory in one line
        elif r.random() < 0.2:
            rels.append("Missing%d" % r.randrange(10))
        if "separate" in self.features:
            sections = [(r.choice(["[Mkdir Copy]", "[MKDIR COPY]", "[Copy]"]), "CARG="),
                        (r.choice(["[Delete]", "[delete]"]), "DARG=")]
        else:
            sections = [(r.choice(["[Mkdir Copy Delete]", "[Total Mkdir Copy Delete]", "[mkdir copy delete]",
                                   " [Makedir Copy Delete] "]), r.choice(["CARG=", "DARG="]))]
        for heading, key in sections:
            out.append(heading)
            for rel in rels:
                if r.random() < 0.2:
                    out.append(self.arg_line(key))
                if r.random() < 0.15:
                    out.append(r.choice(["REM a note", "C:\\Data\\" + rel, "?x", "? :\\Data", "", "  ",
                                         "\"?:\\Data\\" + rel + " never closed"]))
                out.append(self.placeholder_line(rel))
            out.append("")
        return "".join(line + r.choice(["\r\n", "\r\n", "\n"]) for line in out)

    # -- the program

    def command(self):
        """Command words of one run and the action states they give."""
        r = self.rng
        roll = r.random()
        for limit, preset, states in COMMANDS:
            if roll < limit:
                break
        words = [r.choice(["FILE=C:\\ctl\\mine.ini", 'file="C:\\ctl\\mine.ini"', "FILE=c:\\ctl\\MINE.ini"]),
                 r.choice(["SOURCE=C", "source=c"]), r.choice(["BACKUP=E", "backup=e"]), "ANCD"]
        words += preset.split(" ")
        words.append(r.choice(["EXECUTE", "execute"]))
        if r.random() < 0.3:
            words = [" ".join(words)]
        return words, states

    def run(self, words, env_extra):
        env = {
            "HOME": self.home, "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_RUNTIME_DIR": os.path.join(self.tmp, "run"), "TMPDIR": os.path.join(self.tmp, "run"),
            "PATH": os.path.join(self.tmp, "run"), "LANG": "C.UTF-8", "TZ": "UTC",
            "VELLORY2_HOME": self.home, "VELLORY2_DRIVES": "C=%s;E=%s" % (self.c, self.e_root),
        }
        env.update(env_extra)
        try:
            proc = subprocess.run([self.cli] + words, cwd=self.work, env=env, stdin=subprocess.DEVNULL,
                                  capture_output=True, timeout=RUN_TIMEOUT, start_new_session=True)
        except subprocess.TimeoutExpired as e:
            return None, (e.stdout or b"").decode(errors="replace"), (e.stderr or b"").decode(errors="replace")
        return proc.returncode, proc.stdout.decode(errors="replace"), proc.stderr.decode(errors="replace")

    # -- changes between runs

    def mutate(self):
        r = self.rng
        self.clock += 3600 * 10**9
        self.mutating = True
        entries = [p for p in self.all_entries(self.data) if not p.startswith(self.e_root)]
        for _ in range(r.randint(1, 4)):
            if not entries:
                break
            path = r.choice(entries)
            if not os.path.lexists(path):
                continue
            parent = os.path.dirname(path)
            is_link, is_dir = os.path.islink(path), os.path.isdir(path) and not os.path.islink(path)
            is_file = os.path.isfile(path) and not is_link
            kinds = ["edit", "edit", "touch", "add", "remove", "rename"]
            kinds += ["type", "type"] if "typechange" in self.features else []
            kinds += ["case"] if "caserename" in self.features else []
            kind = r.choice(kinds)
            # Changed files are newer by more than the two seconds that times may differ by.
            seconds = [3, 3, 4, 5, 61, 86400] if "closetimes" in self.features else [61, 3600, 86400]
            delta = r.choice(seconds) * 10**9 + r.choice([0, 0, 500_000_000, 999_999_999])
            if kind in ("edit", "touch") and is_file:
                st = os.lstat(path)
                if kind == "edit":
                    os.chmod(path, 0o644)
                    with open(path, "ab" if r.random() < 0.5 else "r+b") as f:
                        f.write(r.randbytes(r.randint(1, 50)))
                os.utime(path, ns=(st.st_mtime_ns + delta, st.st_mtime_ns + delta))
                self.log.append("  %s %s by %d ns" % (kind, show(path), delta))
            elif kind == "add":
                where = path if is_dir else parent
                if r.random() < 0.3 and "symlinks" in self.features:
                    self.add_symlink(where)
                else:
                    self.fill(where, 3, 5)
                self.log.append("  add in %s" % show(where))
            elif kind == "remove":
                shutil.rmtree(path) if is_dir else os.unlink(path)
                self.log.append("  remove %s" % show(path))
            elif kind == "type":
                old = "dir" if is_dir else "link" if is_link else "file" if is_file else "special"
                shutil.rmtree(path) if is_dir else os.unlink(path)
                new = r.choice([k for k in ["file", "dir", "link"] if k != old])
                if new == "file":
                    self.write_file(path, mtime=self.clock + delta)
                elif new == "dir":
                    os.mkdir(path)
                    if r.random() < 0.7:
                        self.write_file(os.path.join(path, "inside.txt"))
                else:
                    os.symlink(r.choice(["..", "nowhere", os.path.join(self.c, "Other", "Docs")]), path)
                self.log.append("  %s %s becomes %s" % (old, show(path), new))
            elif kind in ("case", "rename"):
                base = os.path.basename(path)
                new = base.swapcase() if kind == "case" else base + "-renamed"
                target = os.path.join(parent, new)
                if new != base and len(os.fsencode(new)) <= 255 and not os.path.lexists(target):
                    os.rename(path, target)
                    self.log.append("  rename %s to %s" % (show(path), show(new)))
            entries = [p for p in self.all_entries(self.data) if not p.startswith(self.e_root)]
        if r.random() < 0.2:
            self.tamper_backup()

    def tamper_backup(self):
        """Changes a person might make in the backup; a mirror run undoes them."""
        r = self.rng
        backup = [p for p in self.all_entries(os.path.join(self.e_root, "Data"))
                  if "Unlisted" not in p and os.path.isfile(p) and not os.path.islink(p)]
        if not backup:
            return
        path = r.choice(backup)
        if r.random() < 0.5:
            os.unlink(path)
            self.log.append("  backup: remove %s" % show(path))
        else:
            stray = os.path.join(os.path.dirname(path), "stray%d.txt" % r.randrange(100))
            with open(stray, "wb") as f:
                f.write(b"stray")
            self.log.append("  backup: add %s" % show(stray))

    # -- checks

    def fail(self, check, detail):
        self.failures.append((check, detail))

    def compare_guarded(self, before, after, what, allowed_missing=lambda rel: False, ignored=lambda rel: False):
        problems = []
        for rel, desc in before.items():
            if ignored(rel):
                continue
            if rel not in after:
                if not allowed_missing(rel):
                    problems.append("gone: %s (%s)" % (show(rel), desc[0]))
            elif after[rel] != desc:
                problems.append("changed: %s %s -> %s" % (show(rel), desc[:2], after[rel][:2]))
        for rel in after:
            if rel not in before and not ignored(rel):
                problems.append("new: %s (%s)" % (show(rel), after[rel][0]))
        if problems:
            self.fail(what, problems)

    def backup_roots(self, model, states):
        """Mirror expectations: per line (source dir, backup dir, exclude regexes, action)."""
        lines, standard = [], True
        for action in ("copy", "delete"):
            if states[action] != 2:
                continue
            for token, args, extras in model.lines[action]:
                options, excludes, _ = classify_options(args + " " + extras)
                wanted, _, _ = classify_options(DEFAULTS[action])
                if options != wanted:
                    standard = False
                rel = token[3:].rstrip("\\")
                source = self.resolve(self.c, rel)
                if source is None:
                    continue
                if os.path.isfile(source):
                    source = os.path.dirname(source)
                rel = os.path.relpath(source, self.c)
                # The directory a line names may be reached through a link.
                source = os.path.realpath(source)
                backup = self.resolve(self.e_root, rel.replace("/", "\\"), must_exist=False)
                lines.append((action, source, backup, [spec_regex(x) for x in excludes]))
        return lines, standard

    def resolve(self, root, rel, must_exist=True):
        """Host path of a Windows path below root, names matched as the program matches them."""
        path = root
        for part in [p for p in rel.split("\\") if p and p != "."]:
            exact = os.path.join(path, part)
            if os.path.lexists(exact) or not os.path.isdir(path):
                path = exact
                continue
            folded = [n for n in os.listdir(path) if fold(n) == fold(part)]
            path = os.path.join(path, folded[0] if len(folded) == 1 else part)
        if must_exist and not os.path.exists(path):
            return None
        return path

    @staticmethod
    def covered(rel, excludes):
        return not any(matches_any(part, excludes) for part in rel.split(os.sep))

    def check_mirror(self, lines):
        for action, source, backup, excludes in lines:
            src = snapshot(source)
            bak = snapshot(backup, self.fat_root is not None)
            problems = []
            if action == "copy":
                for rel, desc in sorted(src.items()):
                    if not self.covered(rel, excludes):
                        continue
                    if desc[0] == "special":
                        if rel in bak:
                            problems.append("special file copied: %s" % show(rel))
                        continue
                    if self.nested_inside(os.path.join(source, rel)):
                        continue
                    got = bak.get(rel)
                    if got is None:
                        problems.append("missing in backup: %s (%s)" % (show(rel), desc[0]))
                    elif desc[0] == "dir":
                        if got[0] != "dir":
                            problems.append("not a directory in backup: %s (%s)" % (show(rel), got[0]))
                    elif not self.same_copy(desc, got):
                        problems.append("differs in backup: %s %s vs %s" % (show(rel), desc[:2], got[:2]))
            else:
                for rel, desc in sorted(bak.items()):
                    if self.covered(rel, excludes) and rel not in src and not self.nested_inside(source):
                        problems.append("not deleted from backup: %s (%s)" % (show(rel), desc[0]))
            if problems:
                self.fail("mirror (%s of %s)" % (action, show(os.path.relpath(source, self.c))), problems)

    def same_copy(self, desc, got):
        """A file's backup copy as it should be: on FAT its data (fusefat now
        and then gives a file it reads the time of the reading, so times are
        not compared there); elsewhere everything."""
        if not self.fat_root or desc[0] != "file" or got[0] != "file":
            return got == desc
        return got[:3] == desc[:3]

    def check_excluded(self, lines, e_before):
        """Nothing that every Copy line covering it excludes is newly copied."""
        copies = [(s, b, x) for action, s, b, x in lines if action == "copy"]
        problems = []
        for source, backup, excludes in copies:
            if not excludes:
                continue
            base = os.path.relpath(backup, self.e_root)
            bak = snapshot(backup, self.fat_root is not None)
            for rel in snapshot(source):
                if self.covered(rel, excludes) or rel not in bak or os.path.join(base, rel) in e_before:
                    continue
                path = os.path.join(source, rel)
                if not any((path + "/").startswith(s2 + "/") and self.covered(os.path.relpath(path, s2), x2)
                           for s2, _, x2 in copies):
                    problems.append("excluded but copied: %s" % show(os.path.join(base, rel)))
        if problems:
            self.fail("exclusion", sorted(set(problems)))

    def nested_inside(self, path):
        return self.e_root != self.e and (path + "/").startswith(self.e_root + "/")

    # -- one case

    def execute(self, runs):
        self.stream("features")
        self.pick_features()
        self.stream("tree")
        self.build()
        ctl = os.path.join(self.c, "ctl", "mine.ini")
        self.stream("control")
        text = self.control_text()
        with open(ctl, "w", encoding="utf-8", errors="surrogateescape", newline="") as f:
            f.write(text)
        model = ControlModel(text)
        self.log.append("control file:\n" + "".join("  | %r\n" % l for l in text.splitlines(True)))
        for number in range(1, runs + 1):
            if number > 1:
                self.log.append("changes before run %d:" % number)
                rewrite = self.stream("changes/%d" % number).random() < 0.2
                self.mutate()
                if rewrite:
                    self.stream("control/%d" % number)
                    text = self.control_text()
                    with open(ctl, "w", encoding="utf-8", errors="surrogateescape", newline="") as f:
                        f.write(text)
                    model = ControlModel(text)
                    self.log.append("new control file:\n" + "".join("  | %r\n" % l for l in text.splitlines(True)))
            r = self.stream("command/%d" % number)
            words, states = self.command()
            env = {}
            preset = r.choice(PRESETS)
            if "preset" in self.features:
                env["Vellory2CMD"] = preset
            fifo_control = "fifocontrol" in self.features and number == runs
            if fifo_control:
                fifo = os.path.join(self.c, "ctl", "pipe.ini")
                os.mkfifo(fifo)
                words = ["FILE=C:\\ctl\\pipe.ini", "SOURCE=C", "BACKUP=E", "ANCD", "DUPLICATE_NOCONFIRM", "EXECUTE"]
            self.log.append("run %d: %s %s" % (number, " ".join("Vellory2CMD=%r" % v for v in env.values()),
                                                 " ".join(repr(w) for w in words)))
            c_before = snapshot(self.c)
            e_before = snapshot(self.e_root, self.fat_root is not None)
            status, out, err = self.run(words, env)
            self.log.append("  exit %s\n%s%s" % (status, "".join("  out: %s\n" % l[:300] for l in out.splitlines()[-12:]),
                                                  "".join("  err: %s\n" % l[:300] for l in err.splitlines()[-12:])))
            if fifo_control:
                os.unlink(fifo)
                del c_before[os.path.join("ctl", "pipe.ini")]
            self.check_run(number, status, out, err, model, states, c_before, e_before)
            if self.failures:
                return

    def check_run(self, number, status, out, err, model, states, c_before, e_before):
        if status is None:
            self.fail("hang", ["run %d did not end within %d s" % (number, RUN_TIMEOUT)])
            return
        if status < 0 or status > 2:
            self.fail("crash", ["run %d ended with status %d" % (number, status)])
        if status == 0 and (err.strip() or "Failed!" in out):
            self.fail("failure reported as success", err.splitlines()[:5] + [l for l in out.splitlines() if "Failed!" in l])

        clean_ran = states["clean"] == 2 and status is not None
        clean_dirs = []
        for token, _, _ in model.lines["clean"]:
            parent, _, spec = token[3:].rpartition("\\")
            directory = self.resolve(self.c, parent)
            if directory is not None:
                directory = os.path.realpath(directory)
                clean_dirs.append((os.path.relpath(directory, self.c), spec_regex(spec)))

        def cleaned(rel):
            if not clean_ran:
                return False
            name = os.path.basename(rel)
            return any((rel + "/").startswith(d + "/") and rx.fullmatch(name) for d, rx in clean_dirs)

        e_rel = os.path.relpath(self.e_root, self.c) if self.e_root != self.e else None
        c_after = snapshot(self.c)
        in_nested = lambda rel: e_rel is not None and (rel + "/").startswith(e_rel + "/")
        self.compare_guarded(c_before, c_after, "source drive changed (run %d)" % number, cleaned, in_nested)
        if e_rel is not None:
            for rel in c_after:
                # The backup drive's own folder may be mirrored once (the walk skips only
                # the Copy To folder); a second level would be the backup growing into itself.
                if in_nested(rel) and rel[len(e_rel) + 1:].split("/").count(NESTED_NAME) > 1:
                    self.fail("backup nested inside itself (run %d)" % number, [show(rel)])
                    break

        lines, standard = self.backup_roots(model, states)
        backup_dirs = [os.path.relpath(b, self.e_root) for _, _, b, _ in lines]
        # Make may create the directories a line names, and their parents.
        made = lambda rel: any((b + "/").startswith(rel + "/") for b in backup_dirs)
        inside = lambda rel: any((rel + "/").startswith(b + "/") and rel != b for b in backup_dirs)
        e_after = snapshot(self.e_root, self.fat_root is not None)
        # The versions of what runs deleted or replaced are the program's own.
        versions = lambda rel: (rel + "/").startswith(VERSIONS_FOLDER + "/")
        self.compare_guarded(e_before, e_after, "backup drive changed outside the named directories (run %d)"
                             % number, ignored=lambda rel: inside(rel) or versions(rel) or
                             (made(rel) and e_after.get(rel, ("dir",))[0] == "dir"))
        mirror = states["copy"] == 2 and states["delete"] == 2 and status == 0 and not model.broken
        if mirror and standard:
            self.check_mirror(lines)
        self.check_excluded(lines, e_before)

    def cleanup(self):
        if not self.keep:
            shutil.rmtree(self.tmp, ignore_errors=True)
            if self.fat_root:
                shutil.rmtree(self.e, ignore_errors=True)


def run_case(seed, build, without, runs, keep=False, always=(), fat_root=None):
    case = Case(seed, build, keep, without, always, fat_root)
    try:
        case.execute(runs)
    except Exception:  # a fault of this script is reported like any other, with its seed
        case.fail("error in the test itself", traceback.format_exc().splitlines())
    finally:
        if not case.failures:
            case.keep = False
        case.cleanup()
    return case


class FatStick:
    """A FAT32 or exFAT image mounted through FUSE for the whole run
    (fusefat; exfat-fuse on a loop device), unmounted at the end."""

    def __init__(self, kind):
        self.kind = kind
        self.tmp = tempfile.mkdtemp(prefix="v2fat-")
        self.root = os.path.join(self.tmp, "stick")
        self.image = os.path.join(self.tmp, "stick.img")
        self.loop = None
        self.mounted = False

    def mount(self):
        """None when mounted, else why not."""
        if os.geteuid() != 0:
            return "needs root to mount"
        try:
            os.close(os.open("/dev/fuse", os.O_RDWR))
        except OSError as e:
            return "/dev/fuse cannot be opened (%s)" % e.strerror
        tools = {"vfat": ["fusefat", "mkfs.vfat"], "exfat": ["mount.exfat-fuse", "mkfs.exfat", "losetup"]}[self.kind]
        missing = [t for t in tools if shutil.which(t) is None]
        if missing:
            return "missing %s (scripts/setup.sh installs them)" % ", ".join(missing)
        os.mkdir(self.root)
        with open(self.image, "wb") as f:
            f.truncate(256 << 20)
        quiet = dict(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if self.kind == "vfat":
            if subprocess.run(["mkfs.vfat", "-F", "32", self.image], **quiet).returncode != 0:
                return "mkfs.vfat failed"
            # fusefat talks on its stdout as long as it runs.
            subprocess.run(["fusefat", "-o", "rw+", self.image, self.root], **quiet)
        else:
            if subprocess.run(["mkfs.exfat", self.image], **quiet).returncode != 0:
                return "mkfs.exfat failed"
            loop = subprocess.run(["losetup", "-f", "--show", self.image], capture_output=True, text=True)
            if loop.returncode != 0:
                return "no loop device for the image"
            self.loop = loop.stdout.strip()
            subprocess.run(["mount.exfat-fuse", self.loop, self.root], **quiet)
        self.mounted = os.path.ismount(self.root)
        return None if self.mounted else "%s cannot mount here" % ("fusefat" if self.kind == "vfat" else "exfat-fuse")

    def unmount(self):
        if self.mounted:
            subprocess.run(["umount", self.root], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if self.loop:
            subprocess.run(["losetup", "-d", self.loop], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not os.path.ismount(self.root):
            shutil.rmtree(self.tmp, ignore_errors=True)


def explain(case, build, without, runs, fat_root=None):
    """Drops the case's features one by one while the case still fails; the
    features left and the first failing check."""
    without = list(without)
    check = case.failures[0]
    for feature in sorted(case.features):
        trial = run_case(case.seed, build, without + [feature], runs, always=case.always - {feature},
                         fat_root=fat_root)
        if trial.failures:
            without.append(feature)
            check = trial.failures[0]
    return without, "%s: %s" % (check[0], check[1][0][:200] if check[1] else "")


def main():
    epilog = "features:\n" + "".join("  %-12s %s\n" % (name, what) for name, _, what in FEATURES)
    parser = argparse.ArgumentParser(description=__doc__, epilog=epilog,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True, help="build directory holding vellory2-cli")
    parser.add_argument("--cases", type=int, default=int(os.environ.get("VELLORY2_PROPERTY_CASES", DEFAULT_CASES)))
    parser.add_argument("--seed", default=os.environ.get("VELLORY2_PROPERTY_SEED", str(DEFAULT_SEED)))
    parser.add_argument("--runs", type=int, default=3, help="backup runs per case")
    parser.add_argument("--keep", action="store_true", help="keep the sandbox of failing cases")
    parser.add_argument("--summary", action="store_true", help="one line per failing case")
    parser.add_argument("--without", default="", help="features never to use, comma-separated")
    parser.add_argument("--with", dest="always", default="", help="features every case uses, comma-separated")
    parser.add_argument("--show", action="store_true", help="print what every case did")
    parser.add_argument("--fat", choices=["vfat", "exfat"], help="the backup drive on a FAT32 or exFAT image")
    parser.add_argument("--explain", action="store_true",
                        help="for each failing case, the fewest features that still fail it")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    base = random.SystemRandom().randrange(10**9) if args.seed == "random" else int(args.seed)
    stick = FatStick(args.fat) if args.fat else None
    if stick:
        why = stick.mount()
        if why:
            stick.unmount()
            print("property: skipped: %s: %s" % (args.fat, why))
            return 77
    try:
        return run_cases(args, build, base, stick.root if stick else None)
    finally:
        if stick:
            stick.unmount()


def run_cases(args, build, base, fat_root):
    script = os.path.abspath(__file__)
    print("property: %d cases from seed %d%s" % (args.cases, base, " on %s" % args.fat if fat_root else ""),
          flush=True)
    started = time.monotonic()
    failed = 0
    for i in range(args.cases):
        always = [f for f in args.always.split(",") if f]
        case = run_case(base + i, build, [f for f in args.without.split(",") if f], args.runs, args.keep, always,
                        fat_root)
        if args.show:
            print("seed %d [%s]\n%s" % (case.seed, ",".join(sorted(case.features)), "\n".join(case.log)))
        if not case.failures:
            continue
        failed += 1
        features = ",".join(sorted(case.features))
        if args.explain:
            without, check = explain(case, build, [f for f in args.without.split(",") if f], args.runs, fat_root)
            print("seed %d fails with [%s]: %s\n  replay: python3 %s --build %s --seed %d --cases 1 --without %s" % (
                case.seed, ",".join(sorted(case.features - set(without))), check, script, build, case.seed,
                ",".join(without)), flush=True)
            continue
        if args.summary:
            print("seed %d [%s] %s: %s" % (case.seed, features, case.failures[0][0],
                                          case.failures[0][1][0] if case.failures[0][1] else ""))
            continue
        print("\nFAIL seed %d, features: %s" % (case.seed, features))
        print("\n".join(case.log))
        for check, details in case.failures:
            print("  %s:" % check)
            for d in details[:10]:
                print("    %s" % d[:300])
            if len(details) > 10:
                print("    ... %d more" % (len(details) - 10))
        if args.keep:
            print("  sandbox kept: %s" % case.tmp)
        print("replay: python3 %s --build %s --seed %d --cases 1%s" % (
            script, build, case.seed, (" --without " + args.without if args.without else "") +
            (" --with " + args.always if args.always else "") + (" --fat " + args.fat if fat_root else "")),
            flush=True)
    print("property: %d of %d cases failed (%.1f s)" % (failed, args.cases, time.monotonic() - started))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
