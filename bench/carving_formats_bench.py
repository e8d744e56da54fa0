#!/usr/bin/env python3
"""Times velmora-carve-image against dd reading the same image, one image per
family of formats, and writes the section "Content search: the cost of each
format" of bench/RESULTS.md (between its markers). Called by
bench/carving_formats.sh, which builds velmora-carve-image.

Each image (bench/work/carving-<family>.img, kept and reused) holds that
family's samples from tests/carving/fixtures/format-samples.tar.xz one after
the other at 4 KiB boundaries, over and over, to its size: the search spends
its time following their structure. Two more: a large gzip and a large ZIP
whose entries have data descriptors (deflate followed to its end, the costly
case), and noise (nothing but the signature lookups). Every run must find as
many files as the image holds.

Then every sample once, among noise, searched by velmora-carve-image and by
PhotoRec: which files each gives back byte for byte.
"""

import argparse
import datetime
import gzip
import io
import os
import glob
import random
import shutil
import statistics
import subprocess
import sys
import tarfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bench  # noqa: E402  (the main benchmark's helpers)

BEGIN = "<!-- carving-formats:begin -->"
END = "<!-- carving-formats:end -->"
ALIGN = 4096
FAMILIES = {
    "zip (sizes in local headers)": ["plain.zip", "book.epub", "zip64.zip"],
    "zip (data descriptors: deflate followed)": ["streamed.zip", "streamed64.zip", "doc.docx", "sheet.xlsx",
                                                 "slides.pptx", "doc.odt"],
    "gzip": ["text.gz", "stored.gz", "members.gz"],
    "OLE2": ["doc.doc", "sheet.xls", "slides.ppt"],
    "RTF": ["doc.rtf"],
    "RIFF (WAV, AVI)": ["tone.wav", "clip.avi"],
    "Matroska, WebM": ["clip.mkv", "live.mkv", "clip.webm"],
    "Ogg": ["tone.ogg"],
    "FLAC": ["tone.flac", "padded.flac", "live.flac"],
    "MP3": ["tagged.mp3", "bare.mp3"],
    "SQLite": ["records.sqlite"],
    "7z": ["docs.7z"],
    "RAR": ["old.rar", "new.rar"],
}


def slug(family):
    return "".join(c if c.isalnum() else "-" for c in family.split(" (")[0].lower()).strip("-")


def samples(repo):
    archive = os.path.join(repo, "tests/carving/fixtures/format-samples.tar.xz")
    with tarfile.open(archive) as tar:
        return {os.path.basename(m.name): tar.extractfile(m).read() for m in tar.getmembers() if m.isfile()}


def large_files():
    """A large gzip member and a large streamed ZIP of mixed text and binary."""
    rand = random.Random(5)
    words = [bytes(rand.choice(b"abcdefghijklmnopqrstuvwxyz") for _ in range(rand.randint(2, 9)))
             for _ in range(3000)]
    text = b" ".join(rand.choice(words) for _ in range(2_000_000))
    mixed = text + rand.randbytes(4 << 20) + text[: 6 << 20]
    big_gz = gzip.compress(mixed, compresslevel=6, mtime=0)

    class Stream(io.RawIOBase):
        def __init__(self):
            self.data = bytearray()

        def writable(self):
            return True

        def write(self, b):
            self.data += b
            return len(b)

    stream = Stream()
    with zipfile.ZipFile(stream, "w", zipfile.ZIP_DEFLATED) as z:
        for i in range(4):
            with z.open(f"part{i}.txt", "w") as f:
                f.write(mixed[i * len(mixed) // 4:(i + 1) * len(mixed) // 4])
    return {"big.gz": big_gz, "big.zip": bytes(stream.data)}


def make_image(path, files, size, force):
    """Lays `files` one after the other at 4 KiB boundaries, over and over,
    to `size` bytes; returns how many whole files it holds."""
    count_path = path + ".count"
    if os.path.exists(path) and os.path.exists(count_path) and not force:
        return int(open(count_path).read())
    print(f"== making {os.path.basename(path)}", flush=True)
    count = 0
    at = 0
    with open(path + ".partial", "wb") as out:
        full = False
        while not full:
            for data in files:
                padded = data + bytes(-len(data) % ALIGN)
                if not data or at + len(padded) > size:
                    full = True
                    break
                out.write(padded)
                at += len(padded)
                count += 1
        out.write(bytes(size - at))
    os.replace(path + ".partial", path)
    open(count_path, "w").write(str(count))
    return count


def compare_with_photorec(carve, work, found):
    """Lays every sample among noise at 4 KiB boundaries, runs both tools, and
    tells per sample whether each gave it back byte for byte."""
    rand = random.Random(17)
    names = sorted(n for n in found if n != "manifest.tsv")
    image = bytearray(rand.randbytes(8192))
    starts = {}
    for name in names:
        starts[name] = len(image)
        image += found[name]
        image += rand.randbytes(-len(image) % ALIGN + ALIGN)
    path = os.path.join(work, "carving-samples.img")
    with open(path, "wb") as f:
        f.write(image)
    ours = os.path.join(work, "carving-samples-velmora")
    shutil.rmtree(ours, ignore_errors=True)
    os.makedirs(ours)
    subprocess.run([carve, path, "--align", "512", "--out", ours], check=True, capture_output=True)
    theirs = os.path.join(work, "carving-samples-photorec")
    shutil.rmtree(theirs + ".1", ignore_errors=True)
    subprocess.run(["photorec", "/log", "/d", theirs, "/cmd", path, "partition_none,fileopt,everything,enable,search"],
                   check=True, capture_output=True, cwd=work)

    def same(pattern, data):
        hits = glob.glob(pattern)
        return bool(hits) and open(hits[0], "rb").read() == data

    rows = []
    for name in names:
        start = starts[name]
        rows.append((name, same(os.path.join(ours, f"carved-{start:010d}.*"), found[name]),
                     same(os.path.join(theirs + ".1", f"f{start // 512:07d}*"), found[name])))
    return rows


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--carve", required=True)
    p.add_argument("--work", required=True)
    p.add_argument("--repo", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--runs", type=int, default=5)
    p.add_argument("--size", type=int, default=256)
    p.add_argument("--regenerate", action="store_true")
    args = p.parse_args()
    size = args.size << 20
    found = samples(args.repo)
    images = []
    for family, names in FAMILIES.items():
        path = os.path.join(args.work, f"carving-{slug(family)}{'-dd' if 'descriptors' in family else ''}.img")
        images.append((family, path, make_image(path, [found[n] for n in names], size, args.regenerate)))
    big = None
    for name, label in (("big.gz", "gzip, one 7 MiB member"), ("big.zip", "zip, 7 MiB of entries with data descriptors")):
        path = os.path.join(args.work, f"carving-{name.replace('.', '-')}.img")
        if not os.path.exists(path + ".count") or args.regenerate:
            big = big or large_files()
        images.append((label, path, make_image(path, [big[name]] if big else [b""], size, args.regenerate)))
    noise = os.path.join(args.work, "carving-noise.img")
    if not os.path.exists(noise) or args.regenerate:
        with open(noise, "wb") as f:
            block = random.Random(9).randbytes(8 << 20)
            for _ in range(size // len(block)):
                f.write(block)
    images.append(("noise (signature lookups only)", noise, 0))

    runner = bench.Runner(args.work)
    rows = []
    for label, path, expected in images:
        tools = [bench.Tool("dd", "dd", lambda _d, p=path: ["dd", f"if={p}", "of=/dev/null", "bs=8M", "status=none"],
                            "floor"),
                 bench.Tool("velmora", "velmora-carve-image", lambda _d, p=path: [args.carve, p, "--align", "512"],
                            "velmora")]
        seen = {}

        def check(tool, _out, stdout_path, seen=seen):
            if tool.key == "velmora":
                seen["files"] = sum(1 for _ in open(stdout_path, encoding="utf-8"))

        bench.run_benchmark(runner, tools, args.runs, args.work, "carving", on_warmup=check)
        dd, vel = tools
        cpu = lambda t: statistics.median(s["user"] + s["sys"] for s in t.samples)
        rows.append(dict(label=label, files=seen.get("files", 0), expected=expected,
                         dd_wall=bench.median(dd), wall=bench.median(vel), dd_cpu=cpu(dd), cpu=cpu(vel),
                         rss=max(s["rss_kb"] for s in vel.samples),
                         other=statistics.median(s["other_cores"] for s in vel.samples)))
        print(f"  {label}: {rows[-1]['wall']:.3f} s vs dd {rows[-1]['dd_wall']:.3f} s, "
              f"{rows[-1]['files']}/{expected} files", flush=True)

    lines = [BEGIN, "## Content search: the cost of each format", "",
             f"Measured {datetime.date.today().isoformat()} by `bench/carving_formats.sh` "
             f"({args.runs} warm runs each, medians; images of {args.size} MiB in the page cache). "
             "Each image holds one family's samples over and over; the search must find every file. "
             "CPU is user + system seconds; the ratio is the search's over dd's reading the same image.", "",
             "| image | files found / held | dd wall | search wall | wall ratio | dd CPU | search CPU | "
             "search MB/s (CPU) | peak RSS | other cores busy |",
             "| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |"]
    for r in rows:
        rate = size / bench.MB / r["cpu"] if r["cpu"] > 0 else 0
        lines.append(f"| {r['label']} | {r['files']} / {r['expected']} | {r['dd_wall']:.3f} s | {r['wall']:.3f} s | "
                     f"{r['wall'] / r['dd_wall']:.2f} | {r['dd_cpu']:.2f} s | {r['cpu']:.2f} s | {rate:.0f} | "
                     f"{r['rss'] / 1024:.1f} MiB | {r['other']:.2f} |")
    compared = compare_with_photorec(args.carve, args.work, found)
    photorec = bench.sh("sh", "-c", "dpkg-query -W -f='${Version}' testdisk")
    lines += ["", f"Every sample once among noise, searched by velmora-carve-image and by PhotoRec (testdisk {photorec}): "
              f"byte-identical files given back, velmora {sum(r[1] for r in compared)} of {len(compared)}, "
              f"PhotoRec {sum(r[2] for r in compared)} of {len(compared)}.", "",
              "| sample | velmora | PhotoRec |", "| --- | --- | --- |"]
    lines += [f"| {name} | {'same' if ours else 'no'} | {'same' if theirs else 'no'} |" for name, ours, theirs in compared]
    lines.append(END)
    bench.write_section(args.out, "\n".join(lines), BEGIN, END)
    print(f"== wrote {args.out}")


if __name__ == "__main__":
    main()
