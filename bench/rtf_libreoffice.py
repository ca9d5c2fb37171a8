#!/usr/bin/env python3
"""The Word export as a word processor meets it: the size of `doc rtf` a row, and the CPU
time and peak memory LibreOffice takes to open the file and convert it to PDF, on a
document of ROWS rows (3,000 unless told). With --baseline CLI, a second command line
(an older build) exports the same document and both are measured in the same run, and
with --pages N the PDFs LibreOffice makes of the first N-page document of both are compared
page by page: what `pdftotext -layout` reads, and the pages drawn by `pdftoppm`.

LibreOffice runs as GNU time's child (CPU = user + system, peak = maximum resident set),
with a profile of its own in the work folder, so that a running office is not used.

usage: rtf_libreoffice.py CLI MKDATA DATA_DIR [--rows N] [--baseline CLI] [--compare-rows N]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

import folder_with_document as fwd

TIME = "/usr/bin/time"


def export(cli, home, out):
    subprocess.run([cli, "--home", home, "--yes", "doc", "rtf", "1", out, "--date", "14.12.2026"], check=True,
                   stdout=subprocess.DEVNULL)
    return os.path.getsize(out)


def convert(rtf, work):
    """LibreOffice's CPU seconds and peak MB converting rtf to PDF; the PDF's path."""
    outdir = os.path.join(work, "pdf-" + os.path.basename(rtf))
    os.makedirs(outdir, exist_ok=True)
    report = os.path.join(work, "time.txt")
    env = dict(os.environ, HOME=os.path.join(work, "office-home"))
    subprocess.run([TIME, "-o", report, "-f", "%U %S %M", "soffice", "--headless", "--convert-to", "pdf",
                    "--outdir", outdir, rtf], check=True, env=env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    user, system, peak = open(report).read().split()[-3:]
    pdf = os.path.join(outdir, os.path.splitext(os.path.basename(rtf))[0] + ".pdf")
    return float(user) + float(system), int(peak) / 1024, pdf


def pages_differ(a, b, work):
    """The pages of two PDFs that read or draw differently."""
    texts = [subprocess.run(["pdftotext", "-layout", p, "-"], check=True, capture_output=True).stdout.split(b"\f")
             for p in (a, b)]
    differ = []
    if len(texts[0]) != len(texts[1]):
        differ.append("page count %d vs %d" % (len(texts[0]), len(texts[1])))
    for i, (x, y) in enumerate(zip(*texts)):
        if x != y:
            differ.append("page %d text" % (i + 1))
    for n, pdf in enumerate((a, b)):
        subprocess.run(["pdftoppm", "-r", "60", "-gray", pdf, os.path.join(work, "page%d" % n)], check=True)
    for name in sorted(f for f in os.listdir(work) if f.startswith("page0")):
        other = os.path.join(work, "page1" + name[5:])
        page = name[6:].split(".")[0].lstrip("0")
        if not os.path.exists(other):
            differ.append("page %s missing" % page)
            continue
        changed, total = pixels_differ(os.path.join(work, name), other)
        if changed:
            differ.append("page %s: %d of %d pixels (%.2f%%) differ" % (page, changed, total, 100.0 * changed / total))
    return differ


def pixels_differ(a, b):
    """How many pixels of two grey pictures (pdftoppm's PGM) differ by more than a quarter of
    the scale, and how many there are."""
    def read(path):
        data = open(path, "rb").read()
        fields = data.split(maxsplit=4)
        width, height = int(fields[1]), int(fields[2])
        return width, height, data[len(data) - width * height:]
    wa, ha, pa = read(a)
    wb, hb, pb = read(b)
    if (wa, ha) != (wb, hb):
        return wa * ha, wa * ha
    return sum(1 for x, y in zip(pa, pb) if abs(x - y) > 64), wa * ha


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("mkdata")
    parser.add_argument("data_dir")
    parser.add_argument("--rows", type=int, default=3000)
    parser.add_argument("--baseline")
    parser.add_argument("--compare-rows", type=int, default=40)
    args = parser.parse_args()
    if not shutil.which("soffice"):
        sys.exit("soffice is not installed (apt install libreoffice-writer-nogui)")
    clis = [("this build", os.path.abspath(args.cli))]
    if args.baseline:
        clis.append(("baseline", os.path.abspath(args.baseline)))
    with tempfile.TemporaryDirectory() as work:
        home = fwd.make_folder(clis[0][1], args.mkdata, args.data_dir, work, rows=args.rows)
        print("| Build | RTF | a row | LibreOffice CPU | LibreOffice peak |")
        print("|---|---:|---:|---:|---:|")
        for name, cli in clis:
            rtf = os.path.join(work, name.replace(" ", "-") + ".rtf")
            size = export(cli, home, rtf)
            cpu, peak, _ = convert(rtf, work)
            print("| %s | %.1f MB | %d bytes | %.1f s | %.0f MB |" % (name, size / 1e6, size // args.rows, cpu, peak))
        if args.baseline:
            small = fwd.make_folder(clis[0][1], args.mkdata, args.data_dir, work, rows=args.compare_rows,
                                    name="small")
            pdfs = []
            for name, cli in clis:
                rtf = os.path.join(work, "small-" + name.replace(" ", "-") + ".rtf")
                export(cli, small, rtf)
                pdfs.append(convert(rtf, work)[2])
            pictures = os.path.join(work, "pictures")
            os.makedirs(pictures)
            differ = pages_differ(pdfs[0], pdfs[1], pictures)
            print("%d rows, LibreOffice's PDFs of both: %s" % (args.compare_rows,
                                                                  ", ".join(differ) if differ else "the same"))


if __name__ == "__main__":
    main()
