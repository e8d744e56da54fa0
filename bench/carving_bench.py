#!/usr/bin/env python3
"""Times the content search through the command line (velmora-cli list
--carve and recover --carve --all) beside PhotoRec and foremost and dd reading
the same bytes, on a 1 GiB NTFS volume holding many formats, and counts per
format the deleted files each gives back byte-identical. Writes the section
"Content search" of bench/RESULTS.md (between its markers). Called by
bench/carving.sh.

The volume (bench/work/carving-ntfs.img, made once and kept) is made by mkntfs
and written through ntfs-3g: sample files of every format (made by
tests/fixtures/carving_samples.py) with files of other data (noise as
compressed files leave, text, zeros) between them, some of those deleted on the
way so that later files may fill their holes. Then every sample is deleted
and small notes are written, as many as the files deleted: their data stays
in their records, so they take the deleted files' records and no clusters,
and only the files' contents are left to find them. carving-ntfs.json lists
every deleted sample: its format, first cluster's offset, length, sha256 and
pieces (the runs its record gave).
"""

import argparse
import datetime
import hashlib
import json
import os
import random
import shutil
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures"))
import bench  # noqa: E402
import carving_samples as samples  # noqa: E402
import fixture_tools as ft  # noqa: E402

BEGIN = "<!-- carving:begin -->"
END = "<!-- carving:end -->"
CLUSTER = 4096
IMAGE_BYTES = 1 << 30
SECTOR = 512

# Per format: how to make one sample from a seed, how many distinct samples,
# and its share of the image's bytes.
POOL = {
    "JPEG": (lambda s: samples.jpeg(s, 1024 + 64 * (s % 8), 768, quality=85 + s % 10), 16, 0.22),
    "JPEG progressive": (lambda s: samples.jpeg(s, 800 + 32 * (s % 8), 600, progressive=True), 6, 0.05),
    "JPEG with thumbnail": (lambda s: samples.jpeg_with_thumbnail(s, 1024, 768), 6, 0.05),
    "PNG": (lambda s: samples.png(s, 320 + 16 * (s % 8), 240), 8, 0.08),
    "GIF": (lambda s: samples.gif(s, 200, 150, frames=3 + s % 3), 6, 0.03),
    "BMP": (lambda s: samples.bmp(s, 256 + 16 * (s % 4), 192), 6, 0.03),
    "TIFF": (lambda s: samples.tiff(s, 400, 300, tiled=s % 3 == 1, big_endian=s % 3 == 2), 9, 0.08),
    "CR2": (samples.cr2, 4, 0.025),
    "NEF": (samples.nef, 4, 0.025),
    "ARW": (samples.arw, 4, 0.025),
    "DNG": (samples.dng, 4, 0.025),
    "MP4": (lambda s: samples.mp4(s, seconds=3 + s % 4, size="320x240"), 8, 0.10),
    "MOV": (lambda s: samples.mov(s, seconds=2 + s % 3), 4, 0.04),
    "M4A": (lambda s: samples.m4a(s, seconds=5 + s % 10), 4, 0.02),
    "HEIC": (samples.heic, 4, 0.02),
    "PDF": (lambda s: samples.pdf(s, updates=s % 3, stream_bytes=20_000 + 30_000 * (s % 6)), 8, 0.05),
}
OTHER_SHARE = 0.17       # files of other data between the samples
HOLE_SHARE = 0.3         # of those: deleted while the volume fills, leaving holes
FILLED = 0.85            # of the volume's bytes written before the deletion


def make_pool(work):
    path = os.path.join(work, "carving-pool.json")
    folder = os.path.join(work, "carving-pool")
    if os.path.exists(path):
        return json.load(open(path))
    print("== making the sample files (a few minutes, once)")
    os.makedirs(folder, exist_ok=True)
    pool = {}
    for fmt, (make, count, _) in POOL.items():
        pool[fmt] = []
        for i in range(count):
            data = make(1000 + 37 * i + len(pool) * 1009)
            name = os.path.join(folder, f"{fmt.replace(' ', '_')}-{i}")
            with open(name, "wb") as f:
                f.write(data)
            pool[fmt].append(name)
    json.dump(pool, open(path, "w"), indent=1)
    return pool


def other_data(rnd, size):
    kind = rnd.random()
    if kind < 0.5:
        return rnd.randbytes(size)
    if kind < 0.8:
        words = [b"volume ", b"cluster ", b"deleted ", b"record ", b"notes\n", b"2026-12-17 "]
        out = b"".join(rnd.choice(words) for _ in range(size // 6 + 1))
        return out[:size]
    return bytes(size)


def make_volume(work, force):
    img = os.path.join(work, "carving-ntfs.img")
    facts = os.path.join(work, "carving-ntfs.json")
    if os.path.exists(img) and os.path.exists(facts) and not force:
        print("== carving-ntfs.img exists (--regenerate to make it again)")
        return img, json.load(open(facts))
    pool = make_pool(work)
    blobs = {fmt: [open(p, "rb").read() for p in paths] for fmt, paths in pool.items()}
    print(f"== making carving-ntfs.img ({IMAGE_BYTES >> 20} MiB, mkntfs and ntfs-3g)")
    partial = img + ".partial"
    ft.mkntfs(partial, IMAGE_BYTES, "-c", str(CLUSTER), "-L", "CARVING")
    mnt = os.path.join(work, "carving-mnt")
    laid, deleted_fillers = fill_volume(partial, mnt, blobs)
    # Where each sample lies, read while its record still says so.
    vol = ft.Image(partial)
    for f in laid:
        f["runs"] = [(lcn, n) for lcn, n in vol.data_runs(f.pop("entry")) if lcn is not None]
    vol.f.close()
    with ft.Mount(partial, mnt):
        for f in laid:
            os.unlink(os.path.join(mnt, f["path"]))
    with ft.Mount(partial, mnt):
        for i in range(len(laid) + deleted_fillers):
            with open(os.path.join(mnt, f"note {i:05d}.txt"), "wb") as out:
                out.write(f"note {i}\n".encode() * 10)
    files = describe_deleted(partial, laid)
    os.replace(partial, img)
    json.dump(files, open(facts, "w"))
    return img, files


def fill_volume(img, mnt, blobs):
    """Writes samples and other data until the volume is FILLED; returns each
    sample written (its format, type, path, sha256, length and MFT entry) and
    how many files of other data were deleted on the way."""
    rnd = random.Random(2026)
    formats = list(POOL)
    weights = [POOL[f][2] for f in formats]
    laid, fillers = [], []
    written = deleted = 0
    with ft.Mount(img, mnt):
        os.makedirs(os.path.join(mnt, "Files"))
        while written < FILLED * IMAGE_BYTES:
            if rnd.random() < OTHER_SHARE / (1 - OTHER_SHARE) * 0.5:
                path = os.path.join(mnt, "Files", f"other {len(fillers) + deleted:05d}.bin")
                size = CLUSTER * rnd.randint(1, 64) - rnd.randint(0, CLUSTER - 1)
                with open(path, "wb") as out:
                    out.write(other_data(rnd, size))
                fillers.append(path)
                written += size
                if rnd.random() < HOLE_SHARE and len(fillers) > 4:
                    gone = fillers.pop(rnd.randrange(len(fillers) - 1))
                    written -= os.path.getsize(gone)
                    os.unlink(gone)
                    deleted += 1
            fmt = rnd.choices(formats, weights)[0]
            data = rnd.choice(blobs[fmt])
            rel = os.path.join("Files", f"sample {len(laid):05d}")
            with open(os.path.join(mnt, rel), "wb") as out:
                out.write(data)
            laid.append(dict(format=fmt, type=fmt.split()[0], path=rel, length=len(data),
                             sha256=hashlib.sha256(data).hexdigest(),
                             entry=os.stat(os.path.join(mnt, rel)).st_ino))
            written += len(data)
    return laid, deleted


def describe_deleted(img, laid):
    """Each deleted sample as the benchmark counts it: at its first cluster,
    a format of its own where its record gave it more than one piece, and
    whether its clusters are all still free."""
    vol = ft.Image(img)
    files = []
    for f in laid:
        runs = f["runs"]
        pieces, left = [], f["length"]
        for lcn, n in runs:
            take = min(left, n * CLUSTER)
            pieces.append([lcn * CLUSTER, take])
            left -= take
        free = all(not vol.allocated(c) for lcn, n in runs for c in range(lcn, lcn + n))
        files.append(dict(format=f["format"] + (" (in pieces)" if len(runs) > 1 else ""), type=f["type"],
                          offset=pieces[0][0], length=f["length"], sha256=f["sha256"], pieces=pieces,
                          free=free))
    vol.f.close()
    return files


def sha_of(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def recovered_by_offset(tool, folder):
    """Files a tool wrote, by the image offset its name gives: velmora's
    carved-<offset>.<ext>, PhotoRec's f<sector>[_...].<ext> in recup_dir.N,
    foremost's <sector>.<ext> in one folder per type."""
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            stem = name.split(".")[0]
            if tool == "velmora" and stem.startswith("carved-"):
                offset = int(stem[len("carved-"):])
            elif tool == "photorec" and stem.startswith("f") and stem[1:8].isdigit():
                offset = int(stem[1:].split("_")[0]) * SECTOR
            elif tool == "foremost" and stem.isdigit():
                offset = int(stem) * SECTOR
            else:
                continue
            found.setdefault(offset, []).append(os.path.join(root, name))
    return found


def count_identical(tool, folder, files):
    found = recovered_by_offset(tool, folder)
    per_format = {}
    for f in files:
        ok = any(os.path.getsize(p) == f["length"] and sha_of(p) == f["sha256"] for p in found.get(f["offset"], []))
        total, good = per_format.get(f["format"], (0, 0))
        per_format[f["format"]] = (total + 1, good + ok)
    per_format["files written"] = (0, sum(len(v) for v in found.values()))
    return per_format


def free_per_format(files):
    free = {}
    for f in files:
        free[f["format"]] = free.get(f["format"], 0) + bool(f["free"])
    return free


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--carver", required=True)
    p.add_argument("--cli", required=True)
    p.add_argument("--work", required=True)
    p.add_argument("--repo", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--runs", type=int, default=2)
    p.add_argument("--cold-runs", type=int, default=1)
    p.add_argument("--regenerate", action="store_true")
    p.add_argument("--report-only", action="store_true",
                   help="write the section again from WORK/carving-results.json, timing nothing")
    args = p.parse_args()
    samples_file = os.path.join(args.work, "carving-results.json")
    if args.report_only:
        data = json.load(open(samples_file))
        section = report(args, datetime.datetime.fromisoformat(data["started"]), data)
        bench.write_section(args.out, section, BEGIN, END)
        return

    started = datetime.datetime.now(datetime.timezone.utc)
    img, files = make_volume(args.work, args.regenerate)
    scratch = os.path.join(args.work, "carving-scratch")
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    runner = bench.Runner(scratch)
    os.chdir(scratch)   # PhotoRec writes its log and session file where it runs

    def out_dir(key):
        d = os.path.join(scratch, key + "-out")
        shutil.rmtree(d, ignore_errors=True)
        if key != "foremost":   # foremost makes its own and wants it new
            os.makedirs(d)
        return d

    tools = {
        "dd": lambda: ["dd", f"if={img}", "of=/dev/null", "bs=4M"],
        "velmora-scan": lambda: [args.carver, img, "--align", str(CLUSTER), "--no-join"],
        "velmora-list": lambda: [args.cli, "list", img, "--carve"],
        "velmora": lambda: [args.cli, "recover", img, "--carve", "--all", "--out", out_dir("velmora")],
        "photorec": lambda: ["photorec", "/log", "/d", os.path.join(out_dir("photorec"), "recup"), "/cmd", img,
                             "partition_none,options,paranoid,fileopt,everything,enable,search"],
        "foremost": lambda: ["foremost", "-Q", "-t", "all", "-i", img, "-o", out_dir("foremost")],
    }
    counts = {}
    warm = {k: [] for k in tools}
    cold = {k: [] for k in tools}
    for turn in range(1 + args.runs + args.cold_runs):
        is_cold = turn > args.runs
        for key, cmd in tools.items():
            bench.wait_for_quiet()
            if is_cold and not bench.drop_caches():
                break
            subprocess.run(["sync"])
            sample = runner.run(cmd(), os.path.join(scratch, key + ".stdout"), os.path.join(scratch, key + ".err"))
            if turn == 0 and key in ("velmora", "photorec", "foremost"):
                counts[key] = count_identical(key, os.path.join(scratch, key + "-out"), files)
            if turn > 0:
                (cold if is_cold else warm)[key].append(sample)
        print(f"== turn {turn} done")
    data = {"started": started.isoformat(), "warm": warm,
            "commit": bench.tool_versions(args.cli, args.repo)["velmora-cli"], "cold": cold if args.cold_runs else None,
            "counts": counts, "files": len(files), "free": free_per_format(files),
            "versions": {"photorec": bench.sh("photorec", "/version").splitlines()[0:3],
                         "foremost": bench.sh("foremost", "-V").splitlines()[0:1]}}
    json.dump(data, open(samples_file, "w"), indent=1)
    bench.write_section(args.out, report(args, started, data), BEGIN, END)
    print(f"wrote {args.out}")


def report(args, started, data):
    warm, cold, counts = data["warm"], data["cold"], data["counts"]
    L = [BEGIN, "## Content search", ""]
    w = L.append
    commit = data.get("commit") or bench.tool_versions(args.cli, args.repo)["velmora-cli"]
    w(f"Written by `bench/carving.sh` on {started.strftime('%Y-%m-%d %H:%M %Z')}, {commit}; "
      f"{' '.join(data['versions']['photorec'][:1])}; {' '.join(data['versions']['foremost'])}.")
    w("")
    w(f"The volume: {IMAGE_BYTES >> 20} MiB of NTFS (mkntfs, 4 KiB clusters) written through ntfs-3g with "
      f"{data['files']} files of {len(POOL)} kinds (made by `tests/fixtures/carving_samples.py`) and files of "
      "other data (noise, text, zeros) between them, some of those deleted on the way, leaving holes that later "
      "files filled. Then every sample was deleted and as many small notes written, whose data stays in their "
      "records: they took every deleted file's record, so only the contents are left to find them "
      "(*in pieces*: files whose record gave them more than one run). Velmora is the command line, "
      "`velmora-cli list --carve` (the MFT, the bitmap, then the content search of the free clusters) and "
      "`velmora-cli recover --carve --all` writing every deleted file to a folder; beside them the engine's "
      "pass alone over the whole image (`velmora-carve-image --no-join`, the tests' driver, no joining of "
      "broken JPEGs). PhotoRec 7.1 (`partition_none`, paranoid, every file type) and foremost (`-t all`) search "
      "the whole image and write every file they find. Each command ran once as a warm-up (whose output was "
      f"checked), then {len(warm['dd'])} times in turns with the image in the page cache"
      + (f", then {len(cold['dd'])} times with the page cache dropped first." if cold and cold['dd'] else "."))
    w("")
    w("### Deleted files given back byte-identical")
    w("")
    w("| format | deleted | clusters still free | Velmora | PhotoRec | foremost |")
    w("| --- | ---: | ---: | ---: | ---: | ---: |")
    formats = sorted(f for f in counts["velmora"] if f != "files written")
    for fmt in formats:
        total = counts["velmora"][fmt][0]
        cells = [str(counts[t].get(fmt, (0, 0))[1]) for t in ("velmora", "photorec", "foremost")]
        w(f"| {fmt} | {total} | {data['free'].get(fmt, 0)} | " + " | ".join(cells) + " |")
    w("| files written in all | | | " + " | ".join(str(counts[t]["files written"][1])
                                                  for t in ("velmora", "photorec", "foremost")) + " |")
    w("")
    w("### Time")
    w("")
    w("| command | warm median s | × dd | cold median s | × dd | CPU s (user+sys) | peak MB | others' load |")
    w("| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: |")
    med = lambda samples_, f="wall": statistics.median(s[f] for s in samples_)  # noqa: E731
    labels = {"dd": "dd bs=4M (floor)", "velmora-scan": "velmora-carve-image --no-join (the pass alone)",
              "velmora-list": "velmora-cli list --carve",
              "velmora": "velmora-cli recover --carve --all", "photorec": "photorec", "foremost": "foremost"}
    has_cold = bool(cold and cold["dd"])
    for key, samples_ in warm.items():
        if not samples_:
            continue
        cpu = statistics.median(s["user"] + s["sys"] for s in samples_)
        cold_cells = (f"{bench.fmt_s(med(cold[key]))} | {med(cold[key]) / med(cold['dd']):.2f}" if has_cold
                      else "– | –")
        w(f"| `{labels[key]}` | {bench.fmt_s(med(samples_))} | {med(samples_) / med(warm['dd']):.2f} | "
          f"{cold_cells} | {cpu:.2f} | {bench.fmt_mb(max(s['rss_kb'] for s in samples_))} | "
          f"{statistics.median(s['other_cores'] for s in samples_):.2f} |")
    w("")
    ratio = med(warm["velmora-list"]) / med(warm["dd"])
    beats = med(warm["velmora"]) < med(warm["photorec"])
    at_least = all(counts["velmora"][f][1] >= counts["photorec"].get(f, (0, 0))[1] for f in formats)
    verdict = lambda r: "met" if r <= 1.3 else "**missed**"  # noqa: E731
    cold_ratio = med(cold["velmora-list"]) / med(cold["dd"]) if has_cold else None
    w(f"Targets: at least PhotoRec's count in every format: {'met' if at_least else '**missed**'}; "
      f"time at most 1.3 × dd: warm {ratio:.2f} × ({verdict(ratio)})"
      + (f", cold {cold_ratio:.2f} × ({verdict(cold_ratio)})" if has_cold else "")
      + f"; below PhotoRec's: {'met' if beats else '**missed**'}.")
    w("")
    if not at_least:
        w("- Where the count falls short of PhotoRec's: in the run of 2026-12-18 each whole file Velmora missed "
          "(one to three per format) starts inside the length that a fragmented file before it (a MOV, MP4, "
          "CR2, NEF, DNG or BMP in pieces) gives in its own structure: read on contiguously, that length runs "
          "over the next files, and the search takes a file closed by its structure to hold the files that "
          "start inside it, so they are not listed. PhotoRec gives them back, and not the fragmented files.")
    cpu = {k: statistics.median(s["user"] + s["sys"] for s in v) for k, v in warm.items() if v}
    busy = max(statistics.median(s["other_cores"] for s in v) for v in warm.values() if v)
    if busy > 0.3:
        w(f"- Other processes kept {busy:.1f} of the {os.cpu_count()} cores busy during these runs (*others' "
          "load*), so every command that needs the processor waited for it and the warm wall times say more "
          "about the machine than about the work; the CPU column is the steadier measure.")
    w(f"- Where the time goes, warm: dd's {cpu['dd']:.2f} s of CPU is the kernel copying the cached bytes, which "
      "the search pays too (it reads with `pread` into 8 MiB chunks). "
      f"The engine's pass alone over the whole image (`--no-join`) takes {cpu['velmora-scan']:.2f} s of CPU; "
      f"the listing {cpu['velmora-list']:.2f} s (the MFT walk, the bitmap, the search with its joining step, "
      f"the rows); recovering "
      f"{cpu['velmora'] - cpu['velmora-list']:.2f} s more, writing {counts['velmora']['files written'][1]} files. "
      "Most of the listing's extra CPU over the pass alone is the JPEG joining step, which decodes each broken "
      "JPEG from its start (and a candidate second piece to its end) to tell where the good data stops and "
      "where it goes on (`perf record` of the listing on 2026-12-18: 70% of the samples in the JPEG decoder); "
      "the MFT walk and the rows cost little. "
      "The reading and the search run one after the other on one core, so warm the search's CPU adds to dd's"
      + (f"; cold, the pass alone takes {med(cold['velmora-scan']) / med(cold['dd']):.2f} × dd's time (the next "
         "chunk is asked for before the current one is examined), so the disk sets its pace where it reads "
         "slower than the search examines, and the joining step's CPU comes on top" if has_cold else "")
      + ".")
    w(END)
    return "\n".join(L)


if __name__ == "__main__":
    main()
