#!/usr/bin/env python3
"""Kills `zvit1df-cli doc delete` at random moments and checks what each kill leaves.

Not part of `make test` (it takes a while). Usage:

    python3 tests/scripts/doc_delete_kills.py build/bin/zvit1df-cli [--loops 100] [--seed N]

A program folder is filled once: persons written straight into PhysPersons.dbf, then
documents of a thousand rows each made from them, and versions of document 1. Every loop
takes a fresh copy, starts `doc delete 1`, kills it with SIGKILL after a random delay
(from nothing to a little more than a whole deletion takes) and checks the copy:

  * document 1 is whole (its registry record, its rows file in the archive, its rows
    readable) or gone (no registry record), never a record without its rows;
  * the other documents are untouched (the same rows as before);
  * the next writer (the deletion of document 2) leaves no entry of document 1 behind when
    document 1 was gone.

Prints how many kills left the document whole, how many gone, and how many broke the rule
(exit status 1 when any did).
"""
import argparse
import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time


def run(cli, home, *args, check=True):
    r = subprocess.run([cli, "--home", home, "--yes", *args], capture_output=True, text=True)
    if check and r.returncode != 0:
        sys.exit(f"{' '.join(args)}: {r.returncode}: {r.stderr}")
    return r


def tax_number(i):
    return str(2000000000 + i)


def add_persons(table, count):
    """Appends persons (NUM, NAME, SHARED=1) to a dBase table written by the program."""
    with open(table, "r+b") as f:
        data = bytearray(f.read())
        records, header_size, record_size = struct.unpack_from("<IHH", data, 4)
        fields, offset, at = {}, 1, 32
        while data[at] != 0x0D:
            name = data[at:at + 11].split(b"\0")[0].decode("ascii")
            length = data[at + 16]
            fields[name] = (offset, length, chr(data[at + 11]))
            offset += length
            at += 32
        end = header_size + records * record_size
        del data[end:]
        for i in range(count):
            record = bytearray(b" " * record_size)
            values = {"CODE": str(i + 1), "NUM": tax_number(i), "NAME": f"Person {i}", "SHARED": "1"}
            for name, text in values.items():
                start, length, kind = fields[name]
                raw = text.encode("ascii")
                raw = raw.rjust(length) if kind == "N" else raw.ljust(length)
                record[start:start + length] = raw[:length]
            data += record
        data += b"\x1a"
        struct.pack_into("<I", data, 4, records + count)
        f.seek(0)
        f.write(data)
        f.truncate()


def entries(cli, home):
    out = run(cli, home, "archive", "list").stdout
    return {line.split()[0] for line in out.splitlines() if line.strip()}


def has_record(cli, home, doc):
    out = run(cli, home, "docs", "list").stdout
    return any(line.split(",")[0].strip() == str(doc) or line.split()[0] == str(doc)
               for line in out.splitlines() if line.strip())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("--loops", type=int, default=100)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--persons", type=int, default=3000)
    args = parser.parse_args()
    cli = os.path.abspath(args.cli)
    seed = args.seed if args.seed is not None else int(time.time())
    rng = random.Random(seed)

    work = tempfile.mkdtemp(prefix="zvit-kill-delete-")
    master = os.path.join(work, "master")
    subprocess.run([cli, "init", master], check=True, capture_output=True)
    add_persons(os.path.join(master, "DB", "PhysPersons.dbf"), args.persons)
    created = run(cli, master, "doc", "create", "--year", "2011", "--quarter", "1", "--persons").stdout.split()
    for _ in range(3):  # versions of document 1, which go with it
        run(cli, master, "doc", "set", "1", "1", "S_NAR=1")
    rows_before = {doc: run(cli, master, "doc", "rows", doc).stdout for doc in created}
    master_entries = entries(cli, master)
    print(f"seed {seed}; documents {', '.join(created)}; archive entries {len(master_entries)}")

    # How long a whole deletion takes, for the range of the delays.
    timings = []
    for _ in range(5):
        copy = os.path.join(work, "timing")
        shutil.copytree(master, copy)
        start = time.monotonic()
        run(cli, copy, "doc", "delete", "1")
        timings.append(time.monotonic() - start)
        shutil.rmtree(copy)
    whole_time = sorted(timings)[len(timings) // 2]
    print(f"a deletion takes {whole_time * 1000:.1f} ms (median of 5)")

    counts = {"whole": 0, "gone": 0, "broken": 0, "finished": 0}
    for loop in range(args.loops):
        copy = os.path.join(work, "copy")
        shutil.copytree(master, copy)
        delay = rng.uniform(0, whole_time * 1.2)
        process = subprocess.Popen([cli, "--home", copy, "--yes", "doc", "delete", "1"],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(delay)
        process.send_signal(signal.SIGKILL)
        code = process.wait()
        if code == 0:
            counts["finished"] += 1

        problems = []
        record = has_record(cli, copy, 1)
        stored = entries(cli, copy)
        if record:
            if "1.dbf" not in stored:
                problems.append("a registry record without its rows file")
            else:
                rows = run(cli, copy, "doc", "rows", "1", check=False)
                if rows.returncode != 0 or rows.stdout != rows_before["1"]:
                    problems.append("document 1's rows are not as they were: " + rows.stderr.strip())
        for doc in created[1:]:
            rows = run(cli, copy, "doc", "rows", doc, check=False)
            if rows.returncode != 0 or rows.stdout != rows_before[doc]:
                problems.append(f"document {doc} changed: " + rows.stderr.strip())
        # The next writer.
        run(cli, copy, "doc", "delete", "2")
        left = {e for e in entries(cli, copy) if e.split(".")[0] in ("1", "2")}
        expected = {e for e in master_entries if e.split(".")[0] == "1"} if record else set()
        if left != expected:
            problems.append(f"after the next deletion the archive holds {sorted(left)}, not {sorted(expected)}")

        kind = "broken" if problems else ("whole" if record else "gone")
        counts[kind] += 1
        if problems:
            print(f"loop {loop}: delay {delay * 1000:.1f} ms: " + "; ".join(problems))
        shutil.rmtree(copy)

    shutil.rmtree(work)
    print(f"{args.loops} kills: {counts['whole']} left the document whole, {counts['gone']} left it gone, "
          f"{counts['broken']} broke it ({counts['finished']} deletions finished before the kill)")
    return 1 if counts["broken"] else 0


if __name__ == "__main__":
    sys.exit(main())
