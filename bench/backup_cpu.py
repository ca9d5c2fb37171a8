#!/usr/bin/env python3
"""The CPU time of a backup (`zvit1df-cli backup create`, the read-back check included)
against `zip -r` of the same files, on a program folder with a document of 99,990 rows.
CPU time (user + system of the child), not wall time, so that other work on the machine
does not count. Two cases: the document in the archive as the program keeps it between
uses, and the document's rows file loose in DB as it is while the document is open.

usage: backup_cpu.py CLI MKDATA DATA_DIR [--repeat N] [--rows N]
"""

import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import folder_with_document as fwd  # noqa: E402


def cpu_of(command, cwd=None):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    done = subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if done.returncode != 0:
        raise RuntimeError("%s failed: %s" % (" ".join(command), done.stderr.decode()))
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def measure(cli, home, work, repeat):
    ours, theirs = [], []
    files = sorted(fwd.data_files(home))
    size = sum(os.path.getsize(os.path.join(home, f)) for f in files)
    for i in range(repeat):
        out = os.path.join(work, "backups-%d" % i)
        ours.append(cpu_of([cli, "--home", home, "backup", "create", "--to", out]))
        shutil.rmtree(out)
        target = os.path.join(work, "zip-%d.zip" % i)
        theirs.append(cpu_of(["zip", "-q", "-r", target] + files, cwd=home))
        os.remove(target)
    return size, statistics.median(ours), statistics.median(theirs)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("mkdata")
    parser.add_argument("data_dir")
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--rows", type=int, default=99990)
    args = parser.parse_args()
    cli, mkdata = os.path.abspath(args.cli), os.path.abspath(args.mkdata)
    work = tempfile.mkdtemp(prefix="zvit-backup-bench-")
    try:
        home = fwd.make_folder(cli, mkdata, args.data_dir, work, rows=args.rows)
        print("case\tdata bytes\tbackup CPU s\tzip -r CPU s\tratio")
        for case in ("archived", "loose"):
            if case == "loose":
                with zipfile.ZipFile(os.path.join(home, "DB", "1DFData")) as z:
                    with open(os.path.join(home, "DB", "1.dbf"), "wb") as f:
                        f.write(z.read("1.dbf"))
            size, ours, theirs = measure(cli, home, work, args.repeat)
            print("%s\t%d\t%.3f\t%.3f\t%.2f" % (case, size, ours, theirs, ours / theirs if theirs else 0))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
