#!/usr/bin/env python3
"""Fills a freshly made NTFS volume (mounted with ntfs-3g) for the benchmarks,
then deletes part of it, and records what was written.

  populate.py many MOUNT WORKDIR   ~200,000 small files, about half deleted
  populate.py big MOUNT WORKDIR    a few files of hundreds of MB, one fragmented
  populate.py facts IMAGE WORKDIR NAME   reads the finished image with The Sleuth
                                   Kit and writes WORKDIR/NAME.facts

Everything is seeded, so the same volume comes out every time. The list of
written files (name, size, sha256, deleted or not) goes to WORKDIR/NAME.sums;
file names are unique across a volume, so a recovered file can be matched to
what was written by its name alone, whatever folder layout a tool produces.
"""

import hashlib
import json
import math
import os
import random
import re
import subprocess
import sys

SEED = 20240606

# Many-files volume shape.
# VELMORA_BENCH_MANY_FILES overrides the count, for a quick try of the scripts.
MANY_FILES = int(os.environ.get("VELMORA_BENCH_MANY_FILES", "200000"))
MIN_SIZE = 100
MAX_SIZE = 40_000
TOP_FOLDERS = 16

# Name parts for plausible file names; a few carry non-ASCII letters, since
# real volumes have them and the name search must cope.
STEMS = ["report", "invoice", "photo", "notes", "budget", "letter", "scan", "draft", "backup", "summary",
         "contract", "minutes", "plan", "diagram", "readme", "config", "log", "export", "slides", "memo",
         "Überweisung", "café_menu", "résumé", "Bericht", "Übersicht", "naïve_test", "Ångström", "Straße"]
EXTS = [".txt", ".pdf", ".docx", ".jpg", ".png", ".xlsx", ".csv", ".log", ".json", ".xml", ".html", ".zip",
        ".mp3", ".ini", ".md", ".dat"]
FOLDER_WORDS = ["Projects", "Photos", "Documents", "Archive", "Music", "Invoices", "Mail", "Source", "Scans",
                "Reports", "Backups", "Downloads", "Clients", "Travel", "Family", "Work", "Data", "Misc",
                "Tax", "Letters"]


def file_size(rng):
    """Sizes skewed towards small: log-uniform from 100 B to 40 KB (median ~2 KB)."""
    return int(MIN_SIZE * math.exp(rng.random() * math.log(MAX_SIZE / MIN_SIZE)))


def content(index, size):
    """Distinct bytes for each file, cheap to make: a per-file random block of
    up to 4 KB, repeated, with the file's number stamped into each 512-byte
    sector so misplaced sectors or clusters show up as a checksum mismatch."""
    rng = random.Random(SEED * 7 + index)
    block = bytearray(rng.randbytes(min(size, 4096)))
    data = bytearray(block * (size // len(block) + 1))[:size]
    for offset in range(0, size - 12, 512):
        data[offset:offset + 12] = b"%06d%06d" % (index % 1_000_000, (offset // 512) % 1_000_000)
    return bytes(data)


def make_folders(rng):
    """A few hundred folders, up to four levels deep."""
    folders = []
    for t in range(TOP_FOLDERS):
        top = f"{FOLDER_WORDS[t % len(FOLDER_WORDS)]}_{t:02d}"
        folders.append(top)
        for s in range(rng.randint(8, 14)):
            sub = f"{top}/{rng.choice(FOLDER_WORDS)}_{s:02d}"
            folders.append(sub)
            if rng.random() < 0.45:
                for d in range(rng.randint(1, 4)):
                    deep = f"{sub}/{rng.choice(FOLDER_WORDS).lower()}_{d}"
                    folders.append(deep)
                    if rng.random() < 0.2:
                        folders.append(f"{deep}/{rng.choice(FOLDER_WORDS)}_{d}_old")
    return folders


def write_sums(path, entries):
    with open(path, "w", encoding="utf-8") as out:
        out.write("name\tsize\tsha256\tdeleted\tfolder\n")
        for e in entries:
            out.write(f"{e['name']}\t{e['size']}\t{e['sha256']}\t{int(e['deleted'])}\t{e['folder']}\n")


def populate_many(mount, workdir):
    rng = random.Random(SEED)
    folders = make_folders(rng)
    for folder in folders:
        os.makedirs(os.path.join(mount, folder), exist_ok=True)
    # Folder sizes vary: some folders hold many files, some few.
    weights = [rng.paretovariate(1.5) for _ in folders]
    homes = rng.choices(range(len(folders)), weights=weights, k=MANY_FILES)

    entries = []
    for i in range(MANY_FILES):
        folder = folders[homes[i]]
        stem = rng.choice(STEMS)
        name = f"{stem}_{i:06d}{rng.choice(EXTS)}"
        size = file_size(rng)
        data = content(i, size)
        with open(os.path.join(mount, folder, name), "wb") as f:
            f.write(data)
        entries.append({"name": name, "size": size, "sha256": hashlib.sha256(data).hexdigest(),
                        "deleted": False, "folder": folder})
        if i % 20000 == 0:
            print(f"  written {i} files", flush=True)
    os.sync()

    # Delete about half: a few whole folders (with everything below them),
    # then random files across the rest until half of all files are gone.
    doomed_folders = set()
    leaf_like = [f for f in folders if f.count("/") >= 1]
    for folder in rng.sample(leaf_like, max(1, len(leaf_like) // 12)):
        if not any(folder.startswith(d + "/") or folder == d for d in doomed_folders):
            doomed_folders.add(folder)
    def in_doomed(folder):
        return any(folder == d or folder.startswith(d + "/") for d in doomed_folders)
    for e in entries:
        if in_doomed(e["folder"]):
            e["deleted"] = True
    target = MANY_FILES // 2
    already = sum(e["deleted"] for e in entries)
    rest = [e for e in entries if not e["deleted"]]
    for e in rng.sample(rest, max(0, target - already)):
        e["deleted"] = True
    for e in entries:
        if e["deleted"] and not in_doomed(e["folder"]):
            os.unlink(os.path.join(mount, e["folder"], e["name"]))
    # Whole folders go deepest first, as rm -r would.
    for folder in sorted(doomed_folders, key=lambda f: -f.count("/")):
        path = os.path.join(mount, folder)
        if os.path.isdir(path):
            for root, dirs, files in os.walk(path, topdown=False):
                for name in files:
                    os.unlink(os.path.join(root, name))
                for name in dirs:
                    os.rmdir(os.path.join(root, name))
            os.rmdir(path)
    os.sync()

    write_sums(os.path.join(workdir, "many-files.sums"), entries)
    deleted = [e for e in entries if e["deleted"]]
    summary = {
        "files_written": len(entries),
        "folders": len(folders),
        "files_deleted": len(deleted),
        "folders_deleted": sum(1 for f in folders if in_doomed(f)),
        "deleted_bytes": sum(e["size"] for e in deleted),
        "written_bytes": sum(e["size"] for e in entries),
    }
    with open(os.path.join(workdir, "many-files.populate.json"), "w") as out:
        json.dump(summary, out, indent=1)
    print(json.dumps(summary))


MB = 1024 * 1024
BIG_CONTIGUOUS = [("big-archive.bin", 400 * MB), ("big-video.bin", 300 * MB)]
FRAGMENTED = ("big-fragmented.bin", 300 * MB)
FRAGMENTED_FEW = ("big-some-runs.bin", 100 * MB)
CLUSTER = 4096


def big_stream(seed, size, chunk=4 * MB):
    """Yields the bytes of a big file in pieces, with every 512-byte sector
    stamped with its number so a misplaced run shows up."""
    rng = random.Random(seed)
    block = bytearray(rng.randbytes(chunk))
    done = 0
    while done < size:
        n = min(chunk, size - done)
        piece = bytearray(block[:n])
        for offset in range(0, n, 512):
            piece[offset:offset + 16] = b"%016d" % ((done + offset) // 512)
        yield bytes(piece)
        done += n


def write_tracked(path, pieces):
    digest = hashlib.sha256()
    size = 0
    with open(path, "wb") as f:
        for piece in pieces:
            f.write(piece)
            digest.update(piece)
            size += len(piece)
    return size, digest.hexdigest()


def populate_big(mount, workdir):
    """ntfs-3g places a growing file right after its last cluster and moves
    on from the last allocation, so interleaved appends stay contiguous. To
    fragment a file, the volume is first filled so that the only free space is
    a few thousand holes (made by cutting back live files), and the file is
    then written into them."""
    rng = random.Random(SEED + 1)
    entries = []
    media = os.path.join(mount, "Media")
    parts = os.path.join(mount, "Media", "parts")
    os.makedirs(parts)
    for i in range(20):
        data = content(900_000 + i, 50_000 + i * 1000)
        with open(os.path.join(media, f"keep_{i:02d}.dat"), "wb") as f:
            f.write(data)
        entries.append({"name": f"keep_{i:02d}.dat", "size": len(data),
                        "sha256": hashlib.sha256(data).hexdigest(), "deleted": False, "folder": "Media"})
    for n, (name, size) in enumerate(BIG_CONTIGUOUS):
        size, digest = write_tracked(os.path.join(media, name), big_stream(SEED + n, size))
        entries.append({"name": name, "size": size, "sha256": digest, "deleted": True, "folder": "Media"})
        os.sync()

    # Parts: live files, each with a tail to be cut off later; for each
    # fragmented file, the tails add up to a little more than it needs. The
    # moderately fragmented file gets a few dozen large holes (its run list
    # still fits in its MFT record), the heavily fragmented one thousands of
    # small ones (its run list needs extension records and an $ATTRIBUTE_LIST).
    plans = [(FRAGMENTED_FEW, (256, 768), "few"), (FRAGMENTED, (16, 64), "many")]
    part_sets = []
    count = 0
    for (name, size), (lo, hi), tag in plans:
        keeps = []
        hole_total = 0
        while hole_total < size + 8 * MB:
            keep = rng.randint(2, 16) * CLUSTER
            hole = rng.randint(lo, hi) * CLUSTER
            path = os.path.join(parts, f"part_{tag}_{count:05d}.dat")
            with open(path, "wb") as f:
                f.write(content(800_000 + count, keep + hole))
            keeps.append((path, keep, count))
            hole_total += hole
            count += 1
        part_sets.append(keeps)
    os.sync()
    # A live padding file takes all the rest of the free space.
    padding = 0
    block = bytes(MB)
    try:
        with open(os.path.join(media, "padding-live.bin"), "wb") as f:
            while True:
                f.write(block)
                padding += MB
    except OSError:
        pass
    os.sync()
    inodes = {}
    for ((name, size), _, _), keeps in zip(plans, part_sets):
        for path, keep, number in keeps:
            os.truncate(path, keep)
            data = content(800_000 + number, keep)
            entries.append({"name": os.path.basename(path), "size": keep,
                            "sha256": hashlib.sha256(data).hexdigest(), "deleted": False, "folder": "Media/parts"})
        os.sync()
        # Written in 128 KiB pieces flushed one by one, the file goes into the
        # holes in turn.
        digest = hashlib.sha256()
        with open(os.path.join(media, name), "wb") as f:
            for piece in big_stream(SEED + 50 + len(inodes), size, 128 * 1024):
                f.write(piece)
                f.flush()
                os.fsync(f.fileno())
                digest.update(piece)
        entries.append({"name": name, "size": size, "sha256": digest.hexdigest(), "deleted": True,
                        "folder": "Media"})
        os.sync()
    # ntfs-3g gives the MFT record number as the inode number.
    records = {}
    for e in entries:
        if e["deleted"]:
            records[e["name"]] = os.stat(os.path.join(mount, e["folder"], e["name"])).st_ino
    for e in entries:
        if e["deleted"]:
            os.unlink(os.path.join(mount, e["folder"], e["name"]))
    os.sync()
    write_sums(os.path.join(workdir, "big-files.sums"), entries)
    deleted = [e for e in entries if e["deleted"]]
    summary = {
        "files_written": len(entries) + 1,
        "folders": 2,
        "files_deleted": len(deleted),
        "folders_deleted": 0,
        "deleted_bytes": sum(e["size"] for e in deleted),
        "written_bytes": sum(e["size"] for e in entries) + padding,
        "parts": count,
        "records": records,
    }
    with open(os.path.join(workdir, "big-files.populate.json"), "w") as out:
        json.dump(summary, out, indent=1)
    print(json.dumps(summary))


def run(*cmd):
    return subprocess.run(cmd, check=True, capture_output=True, text=True, errors="replace").stdout


def count_runs(istat_text, attribute="$DATA"):
    """Counts the data runs of a non-resident attribute in istat's cluster
    list: a new run starts wherever the next cluster is not the previous + 1."""
    runs = 0
    previous = None
    in_attr = False
    for line in istat_text.splitlines():
        if line.startswith("Type: "):
            in_attr = line.startswith(f"Type: {attribute} ") and "Non-Resident" in line
            previous = None
            continue
        if not in_attr:
            continue
        for token in line.split():
            if not token.isdigit():
                continue
            cluster = int(token)
            if previous is None or cluster != previous + 1:
                runs += 1
            previous = cluster
    return runs


def facts(image, workdir, name):
    with open(os.path.join(workdir, f"{name}.populate.json")) as f:
        summary = json.load(f)
    fsstat = run("fsstat", image)
    cluster = int(re.search(r"Cluster Size: (\d+)", fsstat).group(1))
    record = int(re.search(r"Size of MFT Entries: (\d+) bytes", fsstat).group(1))
    mft = run("istat", image, "0")
    mft_size = int(re.search(r"Type: \$DATA \(128-\d+\)\s+Name: N/A\s+Non-Resident\s+size: (\d+)", mft).group(1))
    lines = [
        f"volume: {name}",
        f"image_bytes: {os.path.getsize(image)}",
        f"cluster_size: {cluster}",
        f"mft_record_size: {record}",
        f"mft_bytes: {mft_size}",
        f"mft_records: {mft_size // record}",
        f"files_written: {summary['files_written']}",
        f"folders_made: {summary['folders']}",
        f"files_deleted: {summary['files_deleted']}",
        f"folders_deleted: {summary['folders_deleted']}",
        f"deleted_bytes: {summary['deleted_bytes']}",
        f"written_bytes: {summary['written_bytes']}",
    ]
    # Deleted entries as The Sleuth Kit sees them (files and folders).
    fls = run("fls", "-rdp", image)
    lines.append(f"fls_deleted_entries: {sum(1 for l in fls.splitlines() if l.strip())}")
    if name == "big-files":
        for base, inode in summary.get("records", {}).items():
            text = run("istat", image, str(inode))
            has_list = "$ATTRIBUTE_LIST" in text
            extensions = len(set(re.findall(r"MFT Entry: (\d+)", text)) - {str(inode)})
            lines.append(f"runs[{base}]: {count_runs(text)} (MFT record {inode}; $ATTRIBUTE_LIST: "
                         f"{'yes, ' + str(extensions) + ' extension records' if has_list else 'no'})")
        lines.append(f"live_parts_cut_back: {summary.get('parts', 0)}")
    with open(os.path.join(workdir, f"{name}.facts"), "w") as out:
        out.write("\n".join(lines) + "\n")
    print("\n".join(lines))


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    mode = sys.argv[1]
    if mode == "many":
        populate_many(sys.argv[2], sys.argv[3])
    elif mode == "big":
        populate_big(sys.argv[2], sys.argv[3])
    elif mode == "facts" and len(sys.argv) == 5:
        facts(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
