#!/usr/bin/env python3
"""clang-tidy over the project's own sources, with a result cache.

    scripts/tidy.py BUILD_DIR [--jobs N] [--light REGEX] [--only REGEX] [--cache DIR] [--verbose]

Reads BUILD_DIR/compile_commands.json, takes every translation unit under src/, tests/ and bench/ of
the source tree (never the generated ones), and runs clang-tidy on each with the configuration in
.clang-tidy. A finding fails the run (the configuration makes every warning an error). It needs the
compilation database and the generated headers (moc, uic), not a finished build.

A file whose result is known is not analysed again. Its key is the SHA-256 of everything that decides
the result:
  - the clang-tidy version line and the contents of every .clang-tidy and .clang-format from the file's
    folder up to the source root;
  - the compile command (with the source and build folders written as placeholders, so that another
    clone or build folder of the same tree shares the key) and the extra arguments given here;
  - every file the translation unit reads, by path and by content: the source itself, the project's
    headers, the generated form headers and the system and Qt headers, as clang's dependency scanner
    lists them for that command (clang-scan-deps, for all files at once). A changed header, flag,
    configuration or tool changes the key.
Only clean results are kept: a file with a finding is analysed again on every run until it is clean.
The cache lives in ARDENO_TIDY_CACHE, else $XDG_CACHE_HOME/ardeno/clang-tidy, else
~/.cache/ardeno/clang-tidy; removing that folder clears it. Entries unused for 60 days are dropped.

The build's precompiled headers (CMake's cmake_pch.hxx, made by gcc) cannot be read by clang. The files
to analyse are given clang's own precompiled header of the same header list, made here with the flags
of the target that makes gcc's: the headers are parsed once per run instead of once per file. They are
standard and Qt headers only, included first by every file in the build too; the key does not depend on
them (it lists the headers themselves).

--light REGEX: files whose path below the source root matches run without the clang static analyser
(clang-analyzer-*); every other check still applies to them.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import threading
import time

OWN_SOURCES = re.compile(r"^(src|tests|bench)/")
PCH_HEADER = "cmake_pch.hxx"
KEEP_DAYS = 60


def cache_root():
    explicit = os.environ.get("ARDENO_TIDY_CACHE")
    if explicit:
        return explicit
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(base, "ardeno", "clang-tidy")


def split_pch(args):
    """The compile arguments without gcc's precompiled header, and that header's path (or None)."""
    out = []
    header = None
    skip = False
    for i, a in enumerate(args):
        if skip:
            skip = False
            continue
        if a == "-include" and i + 1 < len(args) and os.path.basename(args[i + 1]) == PCH_HEADER:
            header = args[i + 1]
            skip = True
            continue
        if a.startswith("-include") and os.path.basename(a[len("-include"):]) == PCH_HEADER:
            header = a[len("-include"):]
            continue
        if a in ("-Winvalid-pch", "-fpch-preprocess"):
            continue
        out.append(a)
    return out, header


def without_output(args):
    """Compiler, flags and source of a command, without -o and -c."""
    out = []
    skip = False
    for a in args:
        if skip:
            skip = False
            continue
        if a == "-o":
            skip = True
            continue
        if a == "-c":
            continue
        out.append(a)
    return out


def parse_make_rules(text):
    """{first prerequisite (the source): [every prerequisite]} from make-style rules."""
    rules = {}
    text = text.replace("\\\n", " ")
    for line in text.splitlines():
        target, sep, deps = line.partition(": ")
        if not sep:
            continue
        # Paths with spaces come escaped as "\ "; keep them whole.
        parts = [p.replace("\\ ", " ") for p in re.split(r"(?<!\\)\s+", deps.strip()) if p]
        if parts:
            rules[parts[0]] = parts
    return rules


class FileHashes:
    """Content hashes of the files the translation units read, each file hashed once per run."""

    def __init__(self):
        self._known = {}
        self._lock = threading.Lock()

    def get(self, path):
        with self._lock:
            known = self._known.get(path)
        if known is not None:
            return known
        h = hashlib.sha256()
        try:
            with open(path, "rb") as f:
                for block in iter(lambda: f.read(1 << 20), b""):
                    h.update(block)
            digest = h.hexdigest()
        except OSError:
            digest = "missing"
        with self._lock:
            self._known[path] = digest
        return digest


class Tidy:
    def __init__(self, opts):
        self.opts = opts
        self.source = os.path.realpath(opts.source)
        self.build = os.path.realpath(opts.build)
        self.cache = opts.cache or cache_root()
        self.hashes = FileHashes()
        self.light = re.compile(opts.light) if opts.light else None
        self.only = re.compile(opts.only) if opts.only else None
        version = subprocess.run([opts.clang_tidy, "--version"], capture_output=True, text=True, check=True)
        self.version = version.stdout.strip()
        self.print_lock = threading.Lock()
        self.analysed = 0
        self.failures = []

    def normalise(self, text):
        # The build folder usually lies inside the source tree: replace it first.
        return text.replace(self.build, "@BUILD@").replace(self.source, "@SRC@")

    def say(self, text):
        with self.print_lock:
            print(text, flush=True)

    def configs(self, path):
        """Contents of the .clang-tidy and .clang-format files that apply to `path`."""
        out = []
        folder = os.path.dirname(path)
        while True:
            for name in (".clang-tidy", ".clang-format"):
                candidate = os.path.join(folder, name)
                if os.path.isfile(candidate):
                    out.append(self.normalise(candidate) + "=" + self.hashes.get(candidate))
            if folder == self.source or os.path.dirname(folder) == folder:
                break
            folder = os.path.dirname(folder)
        return out

    def units(self, database):
        units = []
        anchors = {}  # gcc's precompiled header -> the command of the target that makes it
        for entry in database:
            path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
            args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
            args, header = split_pch(args)
            rel = os.path.relpath(path, self.source)
            if header and os.path.dirname(path) == os.path.join(self.build, "pch"):
                anchors[header] = (entry["directory"], args)
            if rel.startswith("..") or not OWN_SOURCES.match(rel):
                continue
            if self.only and not self.only.search(rel):
                continue
            extra = ["--checks=-clang-analyzer-*"] if self.light and self.light.search(rel) else []
            units.append({"file": path, "rel": rel, "directory": entry["directory"], "args": args,
                          "pch": header, "extra": extra})
        return units, anchors

    def scan_dependencies(self, units, workdir):
        """{source path: [every file it reads]}, from one run of clang's dependency scanner."""
        scan = [{"directory": u["directory"], "file": u["file"],
                 "arguments": [self.opts.clangxx, *u["args"][1:]]} for u in units]
        path = os.path.join(workdir, "scan.json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(scan, f)
        run = subprocess.run([self.opts.scan_deps, "-compilation-database=" + path, "-format=make",
                              "-j", str(self.opts.jobs)], capture_output=True, text=True)
        # A file the scanner could not read gets no key: clang-tidy reports why.
        return {os.path.realpath(src): deps for src, deps in parse_make_rules(run.stdout).items()}

    def key(self, unit, deps):
        if not deps:
            return None
        files = sorted((self.normalise(p), p) for p in {os.path.normpath(os.path.join(unit["directory"], d))
                                                       for d in deps})
        h = hashlib.sha256()
        for part in [
            "ardeno-tidy-key 2",
            self.version,
            # A source tree below a folder named src makes the header filter match every header.
            "filter-sees-root=" + str("/src/" in self.source + "/"),
            *self.configs(unit["file"]),
            self.normalise(unit["file"]),
            self.normalise(" ".join(unit["args"][1:])),
            " ".join(unit["extra"]),
        ]:
            h.update(part.encode())
            h.update(b"\0")
        for written, path in files:
            h.update(written.encode())
            h.update(b"=")
            h.update(self.hashes.get(path).encode())
            h.update(b"\0")
        return h.hexdigest()

    def entry(self, key):
        return os.path.join(self.cache, key[:2], key)

    def make_pch(self, header, anchor, workdir):
        """clang's precompiled header of gcc's header list, with the flags of the target that makes it."""
        directory, args = anchor
        flags = [a for a in without_output(args[1:]) if not a.endswith((".cpp", ".cxx", ".cc"))]
        out = os.path.join(workdir, hashlib.sha256(header.encode()).hexdigest()[:16] + ".pch")
        cmd = [self.opts.clangxx, "-x", "c++-header", header, "-Xclang", "-emit-pch", "-o", out, "-w", *flags]
        run = subprocess.run(cmd, cwd=directory, capture_output=True, text=True)
        if run.returncode != 0:
            self.say(f"clang-tidy: no precompiled header for {self.normalise(header)} (the files are read "
                     f"whole):\n{run.stderr[-2000:]}")
            return None
        return out

    def check(self, unit, db_dir):
        started = time.monotonic()
        cmd = [self.opts.clang_tidy, "--quiet", "-p", db_dir, *unit["extra"], unit["file"]]
        run = subprocess.run(cmd, cwd=self.source, capture_output=True, text=True)
        seconds = time.monotonic() - started
        with self.print_lock:
            self.analysed += 1
            if run.returncode != 0:
                self.failures.append(unit["rel"])
                sys.stdout.write(run.stdout)
                sys.stdout.write(run.stderr)
                print(f"clang-tidy: FINDINGS in {unit['rel']}", flush=True)
            elif self.opts.verbose:
                print(f"clang-tidy: {unit['rel']} clean ({seconds:.1f} s)", flush=True)
        if run.returncode == 0 and unit["key"]:
            path = self.entry(unit["key"])
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(unit["rel"] + "\n")

    def prune(self):
        limit = time.time() - KEEP_DAYS * 86400
        if not os.path.isdir(self.cache):
            return
        for folder, _, files in os.walk(self.cache):
            for name in files:
                path = os.path.join(folder, name)
                try:
                    if os.path.getmtime(path) < limit:
                        os.remove(path)
                except OSError:
                    pass

    def run(self):
        with open(os.path.join(self.build, "compile_commands.json"), encoding="utf-8") as f:
            units, anchors = self.units(json.load(f))
        if not units:
            print("clang-tidy: no sources in the compilation database", file=sys.stderr)
            return 1
        with tempfile.TemporaryDirectory(prefix="ardeno-tidy-") as workdir:
            deps = self.scan_dependencies(units, workdir)
            todo = []
            for unit in units:
                unit["key"] = self.key(unit, deps.get(unit["file"]))
                if unit["key"] and os.path.exists(self.entry(unit["key"])):
                    os.utime(self.entry(unit["key"]))
                else:
                    todo.append(unit)
            if todo:
                needed = sorted({u["pch"] for u in todo if u["pch"] in anchors})
                with concurrent.futures.ThreadPoolExecutor(max_workers=self.opts.jobs) as pool:
                    pchs = dict(zip(needed, pool.map(lambda h: self.make_pch(h, anchors[h], workdir), needed)))
                if self.opts.verbose:
                    self.say(f"clang-tidy: {sum(1 for p in pchs.values() if p)} precompiled headers for "
                             f"{sum(1 for u in todo if pchs.get(u['pch']))} of {len(todo)} files")
                database = []
                for u in todo:
                    args = u["args"]
                    if pchs.get(u["pch"]):
                        args = [args[0], "-include-pch", pchs[u["pch"]], *args[1:]]
                    database.append({"directory": u["directory"], "file": u["file"], "arguments": args})
                with open(os.path.join(workdir, "compile_commands.json"), "w", encoding="utf-8") as f:
                    json.dump(database, f)
                # The biggest files first, so that the last ones to finish are short.
                todo.sort(key=lambda u: -os.path.getsize(u["file"]))
                with concurrent.futures.ThreadPoolExecutor(max_workers=self.opts.jobs) as pool:
                    for future in [pool.submit(self.check, u, workdir) for u in todo]:
                        future.result()
        self.prune()
        print(f"clang-tidy: {len(units)} files, {len(units) - len(todo)} known clean from the cache "
              f"({self.cache}), {self.analysed} analysed, {len(self.failures)} with findings", flush=True)
        return 1 if self.failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", help="build folder with compile_commands.json")
    parser.add_argument("--source", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--light", help="regex of paths (below the source root) analysed without clang-analyzer")
    parser.add_argument("--only", help="regex of paths (below the source root): analyse only these")
    parser.add_argument("--cache", help="cache folder (default: ARDENO_TIDY_CACHE or ~/.cache/ardeno/clang-tidy)")
    # The three tools of one clang release: a precompiled header is read only by the release that made it.
    parser.add_argument("--clang-tidy", default=shutil.which("clang-tidy-22"))
    parser.add_argument("--clangxx", default=shutil.which("clang++-22"))
    parser.add_argument("--scan-deps", default=shutil.which("clang-scan-deps-22"))
    parser.add_argument("--verbose", action="store_true", help="print each file analysed and its time")
    opts = parser.parse_args()
    if not (opts.clang_tidy and opts.clangxx and opts.scan_deps):
        print("clang-tidy-22, clang++-22 and clang-scan-deps-22 are needed (scripts/install-deps.sh installs "
              "them)", file=sys.stderr)
        return 1
    return Tidy(opts).run()


if __name__ == "__main__":
    sys.exit(main())
