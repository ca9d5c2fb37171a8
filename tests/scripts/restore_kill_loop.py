#!/usr/bin/env python3
"""Kills `zvit1df-cli backup restore` with SIGKILL at random moments, again and again,
and checks after each kill that the next run of the program (which takes the data
folder's lock and so finishes or undoes what the killed one left) sees either the
former data or the restored data, byte for byte, never a mix. Slow: not run by make test.

Every other kill waits for the journal, so that the moves themselves are hit too.

usage: restore_kill_loop.py CLI MKDATA DATA_DIR [--kills N] [--rows N]
"""

import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench"))
import folder_with_document as fwd  # noqa: E402
import measure_memory as mm  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("mkdata")
    parser.add_argument("data_dir")
    parser.add_argument("--kills", type=int, default=100)
    parser.add_argument("--rows", type=int, default=20000)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    cli, mkdata = os.path.abspath(args.cli), os.path.abspath(args.mkdata)
    random.seed(args.seed)
    work = tempfile.mkdtemp(prefix="zvit-kill-loop-")
    try:
        home = fwd.make_folder(cli, mkdata, args.data_dir, work, rows=args.rows, name="pristine")
        z = lambda *a: mm.quiet([cli, "--home", home, "--yes"] + list(a))
        backup = z("backup", "create", "--to", os.path.join(work, "copies")).strip()
        restored = fwd.data_files(home)
        # The former data: another document, the first one's rows changed, settings changed.
        z("doc", "create", "--year", "2012", "--quarter", "1")
        z("doc", "add", "1", "TIN=1234567899", "S_NAR=1", "S_DOX=1")
        z("settings", "set", "PACK_LEVEL", "7")
        former = fwd.data_files(home)
        assert former != restored

        # How long a whole restore takes, to spread the kills over it.
        trial = os.path.join(work, "trial")
        shutil.copytree(home, trial)
        start = time.monotonic()
        mm.quiet([cli, "--home", trial, "--yes", "backup", "restore", backup])
        span = time.monotonic() - start
        assert fwd.data_files(trial) == restored
        shutil.rmtree(trial)

        outcomes = {"former": 0, "restored": 0}
        finished_by_next_start = 0
        for i in range(args.kills):
            folder = os.path.join(work, "run")
            shutil.rmtree(folder, ignore_errors=True)
            shutil.copytree(home, folder)
            process = subprocess.Popen([cli, "--home", folder, "--yes", "backup", "restore", backup],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if i % 2 == 0:
                # Anywhere in the whole restore: mostly while the backup is checked and prepared.
                time.sleep(random.uniform(0.0, span * 1.1))
            else:
                # Among the moves: as soon as the journal is there, and a little after.
                journal = os.path.join(folder, ".zvit1df-restore", "journal")
                while process.poll() is None and not os.path.exists(journal):
                    pass
                time.sleep(random.choice([0.0, random.uniform(0.0, 0.002), random.uniform(0.0, 0.02)]))
            process.send_signal(signal.SIGKILL)
            process.wait()
            left = os.path.exists(os.path.join(folder, ".zvit1df-restore", "journal"))
            # The next start: any command that takes the lock.
            mm.quiet([cli, "--home", folder, "docs", "list"])
            data = fwd.data_files(folder)
            if data == former:
                outcomes["former"] += 1
            elif data == restored:
                outcomes["restored"] += 1
            else:
                changed = sorted(f for f in set(data) | set(former) if data.get(f) != former.get(f))
                print("kill %d: a mix of former and restored data: %s" % (i, ", ".join(changed)))
                return 1
            if left:
                finished_by_next_start += 1
            if os.path.exists(os.path.join(folder, ".zvit1df-restore")):
                print("kill %d: the restore's work folder was left" % i)
                return 1
        print("kills\t%d" % args.kills)
        print("restore takes\t%.2f s" % span)
        print("former data\t%d" % outcomes["former"])
        print("restored data\t%d" % outcomes["restored"])
        print("journal left, finished by the next start\t%d" % finished_by_next_start)
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
