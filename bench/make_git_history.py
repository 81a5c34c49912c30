#!/usr/bin/env python3
"""Gives a site tree a git history: one commit of every file, then COMMITS-1 commits that each
change PER_COMMIT random pages, written with git fast-import (minutes of `git commit` in a few
seconds). The work tree ends as the last commit left it, with an up-to-date index.

usage: make_git_history.py TREE [COMMITS] [PER_COMMIT]
"""
import os
import random
import shutil
import subprocess
import sys


def files_below(tree):
    found = []
    for folder, dirs, files in os.walk(tree):
        dirs[:] = [d for d in dirs if d != ".git"]
        for name in files:
            path = os.path.join(folder, name)
            if os.path.isfile(path) and not os.path.islink(path):
                found.append(os.path.relpath(path, tree))
    found.sort()
    return found


def main():
    tree = sys.argv[1]
    commits = int(sys.argv[2]) if len(sys.argv) > 2 else 5000
    per_commit = int(sys.argv[3]) if len(sys.argv) > 3 else 20
    rng = random.Random(20261215)
    # The generated tree has a folder named .git of its own (dot names are skipped), which a
    # repository there replaces.
    if os.path.isdir(os.path.join(tree, ".git")):
        shutil.rmtree(os.path.join(tree, ".git"))
    every_file = files_below(tree)
    paths = [p for p in every_file if p.lower().endswith(".htm")]
    subprocess.run(["git", "-C", tree, "init", "-q"], check=True)
    final = {}
    stream = []
    when = 1600000000

    def commit(number, changes):
        nonlocal when
        when += 3600
        message = f"change {number}\n".encode()
        stream.append(b"commit refs/heads/main\n")
        stream.append(f"committer Bench <bench@example.org> {when} +0000\n".encode())
        stream.append(b"data %d\n" % len(message) + message)
        for path, content in changes:
            stream.append(b"M 100644 inline " + path.encode() + b"\n")
            stream.append(b"data %d\n" % len(content) + content + b"\n")

    first = []
    for path in every_file:
        with open(os.path.join(tree, path), "rb") as page:
            first.append((path, page.read()))
    commit(1, first)
    for number in range(2, commits + 1):
        changes = []
        for path in rng.sample(paths, min(per_commit, len(paths))):
            content = f"<head><title>revision {number}</title></head>\n".encode()
            final[path] = content
            changes.append((path, content))
        commit(number, changes)
    subprocess.run(["git", "-C", tree, "fast-import", "--quiet"], input=b"".join(stream),
                   check=True)
    subprocess.run(["git", "-C", tree, "symbolic-ref", "HEAD", "refs/heads/main"], check=True)
    for path, content in final.items():
        with open(os.path.join(tree, path), "wb") as page:
            page.write(content)
    subprocess.run(["git", "-C", tree, "read-tree", "HEAD"], check=True)
    subprocess.run(["git", "-C", tree, "update-index", "-q", "--refresh"], check=False)
    print(f"{len(every_file)} files, {len(paths)} pages, {commits} commits, {len(final)} pages changed since the first")


if __name__ == "__main__":
    main()
