#!/usr/bin/env python3
"""Measures the peak resident memory of every command of zvit1df-cli that works on a
document, on a document of 99,990 rows (the most a document can have), and prints one
table: the command, its peak memory, the rows file's size and the ratio of the two,
beside the peak of trivial commands (the program's fixed cost).

The program folder is filled through the command line itself: an organisation with its
inspection, then a tax-authority file of 99,990 rows (made by zvit1df-mkdata from the
shipped field list) imported as document 1. An older program's folder with the same rows
is made the same way for the import of version 1.x data. Every command that changes data
runs on a fresh copy of the filled folder, so each one finds the same document.

The peak is the command's maximum resident set size as GNU time reports it
(/usr/bin/time -f %M, the kernel's ru_maxrss of the process time starts). The command is
not started from this script directly: a process forked from Python and then replaced by
the command keeps Python's own resident size as its high-water mark, some 13 MB that are
not the command's. Each command runs REPEAT times and the largest peak counts.

usage: measure_memory.py CLI MKDATA DATA_DIR [--work DIR] [--repeat N] [--only REGEX]
                         [--no-pdf] [--json FILE]
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

TIME = "/usr/bin/time"
ROWS = 99990
DOCID = 1
# The reporting package counts its rows in 16 bits: it is measured on a second document
# of the most rows it can take.
PACKAGE_ROWS = 65534
PACKAGE_DOCID = 2
EDRPOU = "32145678"
INSPECTION = "2656"


def tax_number(start):
    """A ten-digit tax number with a right check digit, from a nine-digit start."""
    tin = str(100000000 + start)
    weights = (-1, 5, 7, 9, 4, 6, 10, 5, 7)
    total = sum(w * int(d) for w, d in zip(weights, tin))
    return tin + str(total % 11 % 10)


def row_values(count=ROWS):
    """A document's rows, as scattered as a real one: amounts up to 8,000.00, every
    seventh person dismissed in the quarter, every fifth hired in it."""
    seed = 12345
    for i in range(count):
        seed = (seed * 1664525 + 1013904223) % 2**32
        cents = 100000 + seed % 700000
        tax = cents * 15 // 100
        hired = "201110%02d" % (1 + i % 28) if i % 5 == 0 else ""
        fired = "201112%02d" % (1 + i % 28) if i % 7 == 0 else ""
        yield {
            "NP": str(i + 1),
            "TIN": tax_number(i),
            "S_NAR": "%d.%02d" % divmod(cents, 100),
            "S_DOX": "%d.%02d" % divmod(cents, 100),
            "S_TAXN": "%d.%02d" % divmod(tax, 100),
            "S_TAXP": "%d.%02d" % divmod(tax, 100),
            "D_PRIYN": hired,
            "D_ZVILN": fired,
        }


def field_names(fields_file):
    names = []
    with open(fields_file, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if line:
                names.append(line[0])
    return names


def write_records(path, names, fixed, rows):
    """A records file for zvit1df-mkdata: UTF-8 lines of tab-separated values in the
    order of the fields."""
    with open(path, "w", encoding="utf-8") as f:
        for row in rows:
            values = dict(fixed)
            values.update(row)
            f.write("\t".join(values.get(n, "") for n in names) + "\n")


def quiet(command):
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError("%s failed:\n%s%s" % (" ".join(command), done.stdout, done.stderr))
    return done.stdout


def make_folders(cli, mkdata, data_dir, work):
    """The filled program folder, the tax-authority file it was filled from, and an older
    program's folder with the same rows."""
    home = os.path.join(work, "pristine")
    quiet([cli, "init", home])
    z = lambda *args: quiet([cli, "--home", home, "--yes"] + list(args))
    z("inspections", "add", "NUM=" + INSPECTION, "C_STI=39439980", "NAME=ДПІ у Шевченківському районі м. Києва")
    z("org", "set", "JUR=1", "EDRPOU=" + EDRPOU, "SHORTNAME=ТОВ Світанок", "NAME=ТОВ Світанок", "TAXINSP=" + INSPECTION,
      "ADRESS=Київ", "LEADINDTAX=2712304567", "LEADFIO=Мельничук Олександр Петрович", "LEADTELW=2345678",
      "CHIEFACCIN=2934506781", "CHIEFACCFI=Гнатюк Людмила Василівна", "CHIEFACCTE=2345679")

    # The tax-authority file: the rows, as the inspection's form lays them out.
    tax_fields = os.path.join(data_dir, "tmpl", "1DF2.fields")
    records = os.path.join(work, "taxfile.tsv")
    fixed = {"PERIOD": "4", "RIK": "2011", "KOD": EDRPOU, "TYP": "0", "OZN_DOX": "101", "OZN_PILG": "0",
             "OZNAKA": "0"}
    write_records(records, field_names(tax_fields), fixed, row_values())
    tax_file = os.path.join(work, "DA%s01.4" % INSPECTION)
    quiet([mkdata, "table", tax_fields, records, tax_file])
    for count, docid, portion in ((ROWS, DOCID, 1), (PACKAGE_ROWS, PACKAGE_DOCID, 2)):
        made = tax_file
        if count != ROWS:
            write_records(records, field_names(tax_fields), fixed, row_values(count))
            made = os.path.join(work, "DA%s%02d.4" % (INSPECTION, portion))
            quiet([mkdata, "table", tax_fields, records, made])
        made_id = z("doc", "import", made, "--year", "2011", "--quarter", "4").strip()
        if made_id != str(docid):
            raise RuntimeError("the import made document %s, not %d" % (made_id, docid))
    # A kept version, for the commands that work on versions.
    z("settings", "set", "SAVE_VERSIONS", "1")

    # An older program's folder: its registry with the one document and its rows table.
    old = os.path.join(work, "old")
    os.makedirs(old)
    db = os.path.join(data_dir, "db")
    for table in ("Org", "PhysPersons", "HBTaxInsp"):
        quiet([mkdata, "table", os.path.join(db, table + ".fields"), os.path.join(old, table + ".dbf")])
    card = os.path.join(work, "card.tsv")
    write_records(card, field_names(os.path.join(db, "Card.fields")), {}, [
        {"DOCID": str(DOCID), "DOCNP": "1", "PERIOD": "4", "CARDYEAR": "2011", "EDRPOU": EDRPOU}])
    quiet([mkdata, "table", os.path.join(db, "Card.fields"), card, os.path.join(old, "Card.dbf")])
    old_rows = os.path.join(work, "oldrows.tsv")
    write_records(old_rows, field_names(os.path.join(db, "EmptyDoc.fields")),
                  dict(fixed, CARDID=str(DOCID)), row_values())
    quiet([mkdata, "table", os.path.join(db, "EmptyDoc.fields"), old_rows, os.path.join(old, "1DFData.dbf")])
    os.remove(records)
    os.remove(card)
    os.remove(old_rows)

    # A loose rows file, for the commands on a rows file of their own.
    loose = os.path.join(work, "rows.dbf")
    with zipfile.ZipFile(os.path.join(home, "DB", "1DFData")) as archive:
        with archive.open("%d.dbf" % DOCID) as entry, open(loose, "wb") as f:
            shutil.copyfileobj(entry, f)
    return home, tax_file, old, loose


def rows_file_size(home, docid):
    """The size of a document's rows file, read from the archive by Python's zipfile."""
    with zipfile.ZipFile(os.path.join(home, "DB", "1DFData")) as archive:
        return archive.getinfo("%d.dbf" % docid).file_size


def commands(tax_file, old, loose, out, pdf):
    """(label, arguments after --home, changes data, what it is set against). A label
    "doc make-current" needs the version a save keeps, made first without measuring."""
    d = str(DOCID)
    listing = [
        ("--help", ["--help"], False, "fixed"),
        ("docs list", ["docs", "list"], False, "fixed"),
        ("archive list", ["archive", "list"], False, "rows"),
        ("doc info", ["doc", "info", d], False, "rows"),
        ("doc versions", ["doc", "versions", d], False, "rows"),
        ("doc rows", ["doc", "rows", d], False, "rows"),
        ("doc check", ["doc", "check", d], False, "rows"),
        ("doc select", ["doc", "select", d, "S_NAR>5000", "OZN_PILG=0"], False, "rows"),
        ("doc export", ["doc", "export", d, "--to", out], False, "rows"),
        ("doc package", ["doc", "package", str(PACKAGE_DOCID), "--to", out], False, "package"),
        ("doc rtf", ["doc", "rtf", d, os.path.join(out, "form.rtf")], True, "rows"),
    ]
    if pdf:
        listing.append(("doc print (PDF)", ["doc", "print", d, "--pdf", os.path.join(out, "form.pdf")], True, "rows"))
    listing += [
        ("doc set", ["doc", "set", d, "5", "S_NAR=1234.56"], True, "rows"),
        ("doc add", ["doc", "add", d, "TIN=" + tax_number(ROWS), "S_NAR=100", "S_DOX=100"], True, "rows"),
        ("doc header", ["doc", "header", d, "WORKSH=5"], True, "rows"),
        ("doc recalc", ["doc", "recalc", d], True, "rows"),
        ("doc fill", ["doc", "fill", d, "all", "OZN_PILG=0"], True, "rows"),
        ("doc delete-rows", ["doc", "delete-rows", d, "5-10", "--yes"], True, "rows"),
        ("doc sort", ["doc", "sort", d, "S_NAR"], True, "rows"),
        ("doc sort PERSNAME", ["doc", "sort", d, "PERSNAME"], True, "rows"),
        ("doc copy", ["doc", "copy", d, "--year", "2012", "--quarter", "1"], True, "rows"),
        ("doc make-current", ["doc", "make-current", d, "2"], True, "rows"),
        ("doc delete", ["--yes", "doc", "delete", d], True, "rows"),
        ("doc import (tax file)", ["doc", "import", tax_file, "--year", "2012", "--quarter", "1"], True, "rows"),
        ("import-v1", ["--yes", "import-v1", old], True, "rows"),
        ("rows show", ["rows", "show", loose], False, "loose"),
        ("rows set", ["rows", "set", loose, "5", "S_NAR=1234.56"], True, "loose"),
    ]
    return listing


def measure(command, stdout, work):
    """Runs a command to its end under GNU time; gives its exit code, peak resident set in
    bytes, wall seconds and standard error."""
    report = os.path.join(work, "time-report")
    start = time.monotonic()
    with open(os.devnull, "rb") as stdin:
        done = subprocess.run([TIME, "-f", "%M", "-o", report, "--"] + command, stdin=stdin, stdout=stdout,
                              stderr=subprocess.PIPE)
    wall = time.monotonic() - start
    with open(report) as f:
        kilobytes = int(f.read().split()[-1])
    return done.returncode, kilobytes * 1024, wall, done.stderr.decode("utf-8", "replace")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("cli")
    parser.add_argument("mkdata")
    parser.add_argument("data_dir")
    parser.add_argument("--work", help="folder for the data (default: a temporary one, removed at the end)")
    parser.add_argument("--repeat", type=int, default=1)
    parser.add_argument("--only", default="", help="a regular expression: measure only the commands it finds")
    parser.add_argument("--no-pdf", action="store_true", help="leave out the PDF of the printed form")
    parser.add_argument("--json")
    args = parser.parse_args()

    if not os.access(TIME, os.X_OK):
        sys.exit("%s is missing: make deps installs it (the package time)" % TIME)
    cli = os.path.abspath(args.cli)
    work = args.work or tempfile.mkdtemp(prefix="zvit-memory-")
    work = os.path.abspath(work)
    keep = bool(args.work)
    if os.path.exists(work) and os.listdir(work):
        shutil.rmtree(work)
    os.makedirs(work, exist_ok=True)
    try:
        print("Filling the program folder (%d rows)..." % ROWS, file=sys.stderr)
        pristine, tax_file, old, loose = make_folders(cli, os.path.abspath(args.mkdata), args.data_dir, work)
        rows_bytes = rows_file_size(pristine, DOCID)
        sizes = {"rows": rows_bytes, "package": rows_file_size(pristine, PACKAGE_DOCID),
                 "loose": os.path.getsize(loose)}
        pdf = not args.no_pdf and "недоступний" not in subprocess.run(
            [cli, "--home", pristine, "doc", "print", "999999", "--pdf", os.path.join(work, "x.pdf")],
            capture_output=True, text=True).stderr
        home = os.path.join(work, "home")
        out = os.path.join(work, "out")
        results = []
        for label, words, changes, against in commands(tax_file, old, loose, out, pdf):
            if args.only and not re.search(args.only, label):
                continue
            peak, seconds = 0, 0.0
            for _ in range(args.repeat):
                # Every run finds the same document and an empty output folder.
                shutil.rmtree(home, ignore_errors=True)
                shutil.copytree(pristine, home)
                shutil.rmtree(out, ignore_errors=True)
                os.makedirs(out)
                if label == "doc make-current":
                    quiet([cli, "--home", home, "doc", "set", str(DOCID), "5", "S_NAR=1234.56"])
                if label.startswith("rows "):
                    shutil.copyfile(os.path.join(work, "rows.dbf"), os.path.join(work, "rows-run.dbf"))
                    words = [os.path.join(work, "rows-run.dbf") if w == loose else w for w in words]
                command = [cli] + (["--home", home] if label != "--help" else []) + words
                with open(os.devnull, "wb") as devnull:
                    code, rss, wall, err = measure(command, devnull, work)
                if code != 0:
                    raise RuntimeError("%s failed (%d):\n%s" % (" ".join(command), code, err))
                peak = max(peak, rss)
                seconds = max(seconds, wall)
            size = sizes.get(against, 0)
            results.append({"command": label, "arguments": words, "peak_bytes": peak, "wall_seconds": seconds,
                            "against": against, "rows_file_bytes": size,
                            "rows": PACKAGE_ROWS if against == "package" else ROWS})
            print("  %-24s %8.1f MB  %6.1f s" % (label, peak / 1e6, seconds), file=sys.stderr)
    finally:
        if not keep:
            shutil.rmtree(work, ignore_errors=True)

    fixed = max((r["peak_bytes"] for r in results if r["against"] == "fixed"), default=0)
    print()
    print("Rows file: %d rows, %.1f MB; the program's fixed cost (largest trivial command): %.1f MB"
          % (ROWS, rows_bytes / 1e6, fixed / 1e6))
    print()
    print("| Command | Rows | Peak (MB) | Rows file (MB) | Peak ÷ rows file | Above fixed ÷ rows file | Wall (s) |")
    print("|---|---|---|---|---|---|---|")
    for r in results:
        if r["against"] == "fixed":
            print("| %s | | %.1f | | | | %.2f |" % (r["command"], r["peak_bytes"] / 1e6, r["wall_seconds"]))
            continue
        size = r["rows_file_bytes"]
        r["ratio"] = r["peak_bytes"] / size
        r["ratio_above_fixed"] = (r["peak_bytes"] - fixed) / size
        print("| %s | %s | %.1f | %.1f | %.2f | %.2f | %.2f |"
              % (r["command"], format(r["rows"], ","), r["peak_bytes"] / 1e6, size / 1e6, r["ratio"],
                 r["ratio_above_fixed"], r["wall_seconds"]))
    if args.json:
        os.makedirs(os.path.dirname(os.path.abspath(args.json)), exist_ok=True)
        with open(args.json, "w") as f:
            json.dump({"rows": ROWS, "rows_file_bytes": rows_bytes, "fixed_bytes": fixed, "results": results}, f,
                      indent=2, ensure_ascii=False)


if __name__ == "__main__":
    main()
