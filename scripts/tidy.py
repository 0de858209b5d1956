#!/usr/bin/env python3
"""clang-tidy over the project's own sources, with a result cache.

    scripts/tidy.py BUILD_DIR [--jobs N] [--light REGEX] [--cache DIR] [--stats]

Reads BUILD_DIR/compile_commands.json, takes every translation unit under src/, tests/ and bench/ of
the source tree (never the generated ones), and runs clang-tidy on each with the configuration in
.clang-tidy. A finding fails the run (the configuration makes every warning an error).

A file whose result is known is not analysed again. Its key is the SHA-256 of everything that decides
the result:
  - the clang-tidy version line and the contents of every .clang-tidy and .clang-format from the file's
    folder up to the source root;
  - the compile command (with the source and build folders written as placeholders, so that another
    clone or build folder of the same tree shares the key) and the extra arguments given here;
  - every file the translation unit reads, by path and by content: the source itself, the project's
    headers, the generated form headers and the system and Qt headers, as the preprocessor lists them
    (clang -M with the same command). A changed header, flag, configuration or tool changes the key.
Only clean results are kept: a file with a finding is analysed again on every run until it is clean.
The cache lives in ARDENO_TIDY_CACHE, else $XDG_CACHE_HOME/ardeno/clang-tidy, else
~/.cache/ardeno/clang-tidy; removing that folder clears it. Entries unused for 60 days are dropped.

The precompiled header of the build (CMake's cmake_pch.hxx, made by gcc) is left out of the commands
given to clang-tidy: clang cannot read gcc's precompiled headers, and every file includes what it uses.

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


def without_pch(args):
    """The compile arguments without gcc's precompiled header."""
    out = []
    skip = False
    for i, a in enumerate(args):
        if skip:
            skip = False
            continue
        if a == "-include" and i + 1 < len(args) and os.path.basename(args[i + 1]) == PCH_HEADER:
            skip = True
            continue
        if a.startswith("-include") and os.path.basename(a[len("-include"):]) == PCH_HEADER:
            continue
        if a in ("-Winvalid-pch", "-fpch-preprocess"):
            continue
        out.append(a)
    return out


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


def parse_depfile(text):
    text = text.replace("\\\n", " ")
    _, _, deps = text.partition(":")
    # Paths with spaces come escaped as "\ "; keep them whole.
    parts = re.split(r"(?<!\\)\s+", deps.strip())
    return [p.replace("\\ ", " ") for p in parts if p]


class Tidy:
    def __init__(self, opts):
        self.opts = opts
        self.source = os.path.realpath(opts.source)
        self.build = os.path.realpath(opts.build)
        self.clang_tidy = opts.clang_tidy
        self.clangxx = opts.clangxx
        self.cache = opts.cache or cache_root()
        self.hashes = FileHashes()
        self.light = re.compile(opts.light) if opts.light else None
        self.only = re.compile(opts.only) if opts.only else None
        version = subprocess.run([self.clang_tidy, "--version"], capture_output=True, text=True, check=True)
        self.version = version.stdout.strip()
        self.print_lock = threading.Lock()
        self.hits = 0
        self.analysed = 0
        self.failures = []

    def normalise(self, text):
        # The build folder usually lies inside the source tree: replace it first.
        return text.replace(self.build, "@BUILD@").replace(self.source, "@SRC@")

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

    def key(self, unit):
        args = unit["args"]
        # clang -M: the same command, listing every file the preprocessor opens.
        dep_args = [self.clangxx]
        skip = False
        for a in args[1:]:
            if skip:
                skip = False
                continue
            if a == "-o":
                skip = True
                continue
            if a == "-c":
                continue
            dep_args.append(a)
        dep_args += ["-M", "-w", "-Wno-unknown-warning-option"]
        run = subprocess.run(dep_args, cwd=unit["directory"], capture_output=True, text=True)
        if run.returncode != 0:
            return None  # let clang-tidy report why the file does not compile
        # By their paths as written in the key, so that every clone lists them in the same order.
        deps = sorted(
            (self.normalise(path), path)
            for path in set(os.path.normpath(os.path.join(unit["directory"], d)) for d in parse_depfile(run.stdout))
        )
        h = hashlib.sha256()
        for part in [
            "ardeno-tidy-key 1",
            self.version,
            # A source tree below a folder named src makes the header filter match every header.
            "filter-sees-root=" + str("/src/" in self.source + "/"),
            *self.configs(unit["file"]),
            self.normalise(unit["file"]),
            self.normalise(" ".join(args[1:])),
            " ".join(unit["extra"]),
        ]:
            h.update(part.encode())
            h.update(b"\0")
        for written, path in deps:
            h.update(written.encode())
            h.update(b"=")
            h.update(self.hashes.get(path).encode())
            h.update(b"\0")
        return h.hexdigest()

    def entry(self, key):
        return os.path.join(self.cache, key[:2], key)

    def check(self, unit):
        started = time.monotonic()
        key = self.key(unit)
        if key and os.path.exists(self.entry(key)):
            os.utime(self.entry(key))
            with self.print_lock:
                self.hits += 1
            return
        cmd = [self.clang_tidy, "--quiet", "-p", self.db_dir, *unit["extra"], unit["file"]]
        run = subprocess.run(cmd, cwd=self.source, capture_output=True, text=True)
        seconds = time.monotonic() - started
        rel = os.path.relpath(unit["file"], self.source)
        with self.print_lock:
            self.analysed += 1
            if run.returncode != 0:
                self.failures.append(rel)
                sys.stdout.write(run.stdout)
                sys.stdout.write(run.stderr)
                print(f"clang-tidy: FINDINGS in {rel}", flush=True)
            elif self.opts.verbose:
                print(f"clang-tidy: {rel} clean ({seconds:.1f} s)", flush=True)
        if run.returncode == 0 and key:
            path = self.entry(key)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(rel + "\n")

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
            database = json.load(f)
        units = []
        filtered = []
        for entry in database:
            path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
            rel = os.path.relpath(path, self.source)
            if rel.startswith("..") or not OWN_SOURCES.match(rel):
                continue
            if self.only and not self.only.search(rel):
                continue
            args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
            args = without_pch(args)
            extra = ["--checks=-clang-analyzer-*"] if self.light and self.light.search(rel) else []
            units.append({"file": path, "directory": entry["directory"], "args": args, "extra": extra})
            filtered.append({"directory": entry["directory"], "file": path, "arguments": args})
        if not units:
            print("clang-tidy: no sources in the compilation database", file=sys.stderr)
            return 1
        # The biggest files first, so that the last ones to finish are short.
        units.sort(key=lambda u: -os.path.getsize(u["file"]))
        with tempfile.TemporaryDirectory(prefix="ardeno-tidy-") as db_dir:
            self.db_dir = db_dir
            with open(os.path.join(db_dir, "compile_commands.json"), "w", encoding="utf-8") as f:
                json.dump(filtered, f)
            with concurrent.futures.ThreadPoolExecutor(max_workers=self.opts.jobs) as pool:
                for future in [pool.submit(self.check, u) for u in units]:
                    future.result()
        self.prune()
        print(f"clang-tidy: {len(units)} files, {self.hits} known clean from the cache ({self.cache}), "
              f"{self.analysed} analysed, {len(self.failures)} with findings", flush=True)
        return 1 if self.failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", help="build folder with compile_commands.json")
    parser.add_argument("--source", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--light", help="regex of paths (below the source root) analysed without clang-analyzer")
    parser.add_argument("--only", help="regex of paths (below the source root): analyse only these")
    parser.add_argument("--cache", help="cache folder (default: ARDENO_TIDY_CACHE or ~/.cache/ardeno/clang-tidy)")
    parser.add_argument("--clang-tidy", default=shutil.which("clang-tidy-22") or shutil.which("clang-tidy"))
    parser.add_argument("--clangxx", default=shutil.which("clang++") or shutil.which("clang++-14"))
    parser.add_argument("--verbose", action="store_true", help="print each file analysed and its time")
    opts = parser.parse_args()
    if not opts.clang_tidy or not opts.clangxx:
        print("clang-tidy and clang++ are needed (scripts/install-deps.sh installs them)", file=sys.stderr)
        return 1
    return Tidy(opts).run()


if __name__ == "__main__":
    sys.exit(main())
