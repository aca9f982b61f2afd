#!/usr/bin/python3
"""Compiles every source file and header of the project on its own, syntax only.

A unity build compiles several sources as one, so a file that uses a class its
own includes never declare still builds when an earlier file of its batch
brought the class in, until the batches change or someone builds file by file.
This reads a unity build's compile commands and checks each source of every
batch with its batch's command, alone. A header a source includes first is
checked there; any other is checked alone with the command of a source that
includes it (or, failing that, of one beside it). Generated files and the
libraries we call are left out: they are not ours to mend.

Usage: check_includes.py BUILD_DIR SOURCE_DIR [JOBS]
Exits non-zero, naming each file and the compiler's first lines, when one fails.
"""

import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

UNITY_INCLUDE = re.compile(r'^#include "(.+)"$', re.M)
OWN_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
HEADER_SUFFIXES = ('.h', '.hpp')
# Folders of ours that hold no sources: the build folders and what we call.
SKIPPED = ('build', '.git', 'Testing', 'third_party')


def own_command(command, source, header):
    """The batch's command, turned into a syntax check of one file."""
    args = shlex.split(command)
    checked = []
    skip_next = False
    for arg in args:
        if skip_next:
            skip_next = False
            continue
        # The batch's output, its dependency file and the batch itself (after -c).
        if arg in ('-o', '-MF', '-MT', '-MQ', '-c'):
            skip_next = True
            continue
        if arg in ('-MD', '-MMD'):
            continue
        checked.append(arg)
    checked.append('-fsyntax-only')
    if header:
        # A header alone is the main file: its include guard is no fault there,
        # nor a function it declares and nobody calls.
        checked += ['-Wno-pragma-once-outside-header', '-Wno-unused-function',
                    '-Wno-unused-const-variable', '-x', 'c++']
    checked.append(source)
    return checked


def include_dirs(args):
    dirs = set()
    for i, arg in enumerate(args):
        if arg == '-I' and i + 1 < len(args):
            dirs.add(os.path.realpath(args[i + 1]))
        elif arg.startswith('-I') and len(arg) > 2:
            dirs.add(os.path.realpath(arg[2:]))
    return dirs


def own_files(top):
    found = []
    for root, dirs, files in os.walk(top):
        rel = os.path.relpath(root, top)
        if rel == '.':
            dirs[:] = [d for d in dirs if not d.startswith(SKIPPED)]
        found += [os.path.join(root, f) for f in files]
    return found


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    build, top = (os.path.realpath(p) for p in sys.argv[1:3])
    jobs = int(sys.argv[3]) if len(sys.argv) > 3 else os.cpu_count()
    entries = json.load(open(os.path.join(build, 'compile_commands.json')))

    sources = {}      # source -> the command of its batch
    alone = set()     # the first of each batch: the build compiled it with nothing ahead
    by_folder = {}    # folder of a source -> a command
    by_include = []   # (include folders, command, directory)
    paths = {}        # command -> its include folders, read once

    def path_of(command):
        if command not in paths:
            paths[command] = include_dirs(shlex.split(command))
        return paths[command]

    for entry in entries:
        unit = entry['file']
        command = entry.get('command') or shlex.join(entry['arguments'])
        if os.path.basename(unit).startswith('unity_'):
            with open(os.path.join(entry['directory'], unit)) as f:
                members = UNITY_INCLUDE.findall(f.read())
        else:
            members = [unit]
        for place, member in enumerate(members):
            member = os.path.realpath(os.path.join(entry['directory'], member))
            if not member.startswith(top + os.sep) or member.startswith(build + os.sep):
                continue
            sources[member] = (command, entry['directory'])
            if place == 0:
                alone.add(member)
            by_folder.setdefault(os.path.dirname(member), (command, entry['directory']))
        by_include.append((path_of(command), command, entry['directory']))

    # Which sources include a header, and which include it before anything else.
    includers = {}
    first = set()
    for source in sources:
        with open(source, errors='replace') as f:
            names = OWN_INCLUDE.findall(f.read())
        for i, name in enumerate(names):
            includers.setdefault(os.path.basename(name), []).append(source)
            if i == 0:
                first.add((os.path.dirname(source), os.path.basename(name)))

    checks = [(s, c, d, False) for s, (c, d) in sorted(sources.items()) if s not in alone]
    unplaced = []
    for path in sorted(own_files(top)):
        if not path.endswith(HEADER_SUFFIXES):
            continue
        folder, name = os.path.split(path)
        if (folder, name) in first:
            continue
        users = [u for u in includers.get(name, [])
                 if os.path.dirname(u) == folder or folder in path_of(sources[u][0])]
        placed = sources[users[0]] if users else by_folder.get(folder)
        if placed is None:
            placed = next(((c, d) for dirs, c, d in by_include if folder in dirs), None)
        if placed is None:
            unplaced.append(path)
            continue
        checks.append((path, placed[0], placed[1], True))

    def check(item):
        path, command, directory, header = item
        run = subprocess.run(own_command(command, path, header), cwd=directory,
                             capture_output=True, text=True)
        return path, run.returncode, run.stderr

    failed = 0
    with ThreadPoolExecutor(jobs) as pool:
        for path, code, err in pool.map(check, checks):
            if code != 0:
                failed += 1
                lines = [l for l in err.splitlines() if 'error' in l][:5]
                print('does not compile on its own: ' + os.path.relpath(path, top))
                for line in lines:
                    print('  ' + line)
    for path in unplaced:
        print('no build compiles anything beside ' + os.path.relpath(path, top) + '; not checked')
    print('%d files checked on their own, %d failed' % (len(checks) + len(alone), failed))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
