#!/usr/bin/env python3
"""Seed corpora for the fuzz targets, cut from the unpacked fixture volumes.

usage: make_seeds.py FIXTURE_DIR CORPUS_DIR

FIXTURE_DIR holds ntfs-1k/volume.img and ntfs-4k/volume.img, and
optionally the partitioned disks (mbr_mixed.img, gpt_esp_ntfs.img) and the
compressed volumes (ntfs-compressed/). Writes CORPUS_DIR/<target>/ for
mft_record, mount, scan, partitions, rtf, ini and lznt1, and with the
content search's images (carving/raw.img, raw.tsv) for carving.
"""
import os
import struct
import sys


def u16(b, o):
    return struct.unpack_from("<H", b, o)[0]


def u32(b, o):
    return struct.unpack_from("<I", b, o)[0]


def u64(b, o):
    return struct.unpack_from("<Q", b, o)[0]


def geometry(image):
    boot = image[:512]
    cluster = u16(boot, 0x0B) * boot[0x0D]
    v = struct.unpack_from("<b", boot, 0x40)[0]
    record = 2 ** -v if v < 0 else v * cluster
    return cluster, record, u64(boot, 0x30)


def without_fixups(record):
    record = bytearray(record)
    offset, count = u16(record, 4), u16(record, 6)
    for i in range(1, count):
        record[i * 512 - 2:i * 512] = record[offset + 2 * i:offset + 2 * i + 2]
    return record


def mft_runs(record0):
    """The run list of record 0's unnamed $DATA: (offset in record, [(lcn, length)])."""
    r = without_fixups(record0)
    at = u16(r, 0x14)
    while at + 8 <= len(r) and u32(r, at) != 0xFFFFFFFF:
        length = u32(r, at + 4)
        if length == 0:
            break
        if u32(r, at) == 0x80 and r[at + 8] == 1 and r[at + 9] == 0:
            runs_at = at + u16(r, at + 0x20)
            runs, pos, lcn = [], runs_at, 0
            while r[pos]:
                lw, ow = r[pos] & 15, r[pos] >> 4
                count = int.from_bytes(r[pos + 1:pos + 1 + lw], "little")
                lcn += int.from_bytes(r[pos + 1 + lw:pos + 1 + lw + ow], "little", signed=True)
                runs.append((lcn, count))
                pos += 1 + lw + ow
            return runs_at, runs
        at += length
    raise ValueError("no $DATA in record 0")


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def entry(sector, slot, kind, start, count):
    struct.pack_into("<BII", sector, 446 + 16 * slot + 4, kind, 0, 0)
    struct.pack_into("<II", sector, 446 + 16 * slot + 8, start, count)


def chained_disk():
    """An MBR with an NTFS entry and an extended one whose EBRs chain three logical volumes."""
    sectors = [bytearray(512) for _ in range(64)]
    entry(sectors[0], 0, 0x07, 4, 4)
    entry(sectors[0], 1, 0x0F, 16, 48)
    for i, ebr in enumerate((16, 32, 48)):
        entry(sectors[ebr], 0, 0x07, 2, 8)
        if ebr != 48:
            entry(sectors[ebr], 1, 0x05, ebr + 16 - 16, 16)
        sectors[ebr + 2][3:11] = b"NTFS    "
    sectors[4][3:11] = b"NTFS    "
    for sector in sectors:
        sector[510:512] = b"\x55\xaa"
    return b"".join(bytes(s) for s in sectors)


def partition_seeds(fixtures, corpus):
    folder = os.path.join(corpus, "partitions")
    write(folder, "chained", chained_disk())
    for name in ("mbr_mixed.img", "gpt_esp_ntfs.img"):
        path = os.path.join(fixtures, name)
        if os.path.exists(path):
            with open(path, "rb") as f:
                write(folder, name, f.read(64 * 1024))


def text_seeds(corpus):
    """The guide documents for the RTF reader, and settings files for the INI reader."""
    docs = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs")
    for system in ("linux", "windows"):
        for name in sorted(os.listdir(os.path.join(docs, system))):
            if name.endswith(".rtf"):
                with open(os.path.join(docs, system, name), "rb") as f:
                    write(os.path.join(corpus, "rtf"), system + "-" + name, f.read())
    ini = os.path.join(corpus, "ini")
    write(ini, "plain", b"[Settings]\r\nDelDirPath->Caption=/home/user/restored\r\n")
    write(ini, "two-sections", b"; comment\n[Other]\nx = 1\n[settings]\n delDirPath->caption = \"/media/usb stick\" \n")
    write(ini, "empty-value", b"[Settings]\nDelDirPath->Caption=\n")


def lznt1_seeds(fixtures, corpus):
    """The first compression unit of each file on the compressed volumes that
    starts with one, as stored, behind the two bytes that ask for a 64 KiB output."""
    root = os.path.join(fixtures, "ntfs-compressed")
    if not os.path.isdir(root):
        return
    for volume in sorted(os.listdir(root)):
        with open(os.path.join(root, volume, "volume.img"), "rb") as f:
            image = f.read()
        cluster = geometry(image)[0]
        with open(os.path.join(root, volume, "manifest.tsv"), encoding="utf-8") as f:
            rows = [line.rstrip("\n").split("\t") for line in f][1:]
        for row in rows:
            kinds, runs = row[7], row[8].split(",")
            if not kinds.startswith("C") or runs[0].startswith("sparse"):
                continue
            lcn, count = (int(x) for x in runs[0].split("+"))
            unit = image[lcn * cluster:(lcn + min(count, 15)) * cluster]
            write(os.path.join(corpus, "lznt1"), f"{volume}-{row[1]}", b"\xff\xff" + unit)


def carving_seeds(fixtures, corpus):
    """The start of each sample file of the raw carving image, at offset 0 of
    the area, with the alignment and chunking bytes in front."""
    folder = os.path.join(fixtures, "carving")
    if not os.path.exists(os.path.join(folder, "raw.tsv")):
        return
    image = open(os.path.join(folder, "raw.img"), "rb").read()
    with open(os.path.join(folder, "raw.tsv"), encoding="utf-8") as f:
        columns = f.readline().rstrip("\n").split("\t")
        for line in f:
            row = dict(zip(columns, line.rstrip("\n").split("\t")))
            offset = int(row["offset"])
            write(os.path.join(corpus, "carving"), row["name"], b"\x00\x07" + image[offset:offset + 16384])


def main(fixtures, corpus):
    text_seeds(corpus)
    partition_seeds(fixtures, corpus)
    lznt1_seeds(fixtures, corpus)
    carving_seeds(fixtures, corpus)
    for volume in ("ntfs-1k", "ntfs-4k"):
        with open(os.path.join(fixtures, volume, "volume.img"), "rb") as f:
            image = f.read()
        cluster, record_size, mft_cluster = geometry(image)
        start = mft_cluster * cluster
        runs_at, runs = mft_runs(image[start:start + record_size])
        mft = b"".join(image[lcn * cluster:(lcn + count) * cluster] for lcn, count in runs)
        records = [mft[i:i + record_size] for i in range(0, len(mft), record_size)]
        records = [r for r in records if r[:4] == b"FILE"]
        for i, r in enumerate(records):
            write(os.path.join(corpus, "mft_record"), f"{volume}-{i:03}", r)
        if record_size == 1024:
            write(os.path.join(corpus, "scan"), volume, b"".join(records[1:]))
        # A compact volume: the boot sector, then the MFT from cluster 1 on.
        clusters = (len(mft) + cluster - 1) // cluster
        boot = bytearray(image[:512])
        struct.pack_into("<Q", boot, 0x30, 1)
        table = bytearray(mft)
        table[runs_at:runs_at + 4] = bytes([0x11, clusters, 0x01, 0x00])
        compact = bytes(boot) + bytes(cluster - 512) + bytes(table)
        write(os.path.join(corpus, "mount"), volume, compact)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
