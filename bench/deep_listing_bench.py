#!/usr/bin/env python3
"""Times the deep listing (velmora-cli list --deep, free clusters only, and
--deep --whole-volume) against dd reading the same bytes of the volume image,
warm and cold, in one run, and writes the section "Searching a volume for
older file records" of bench/RESULTS.md (between its markers; the rest of the
file is left as it is). Called by bench/deep_listing.sh, which builds
velmora-cli.

The volume image (bench/work/formatted.img, 1 GiB, kept and reused) is filled
with seeded noise, as a used disk is, then given an NTFS volume by mkntfs
with 4 KiB clusters; 20,000 MFT records of an earlier file system are written
into its free clusters (one every 48 KiB: the records of an MFT spread over the
volume, each naming a file of 1 to 8 clusters that lies after it), then the
volume is quick-formatted over with mkntfs -f, which leaves them where they
were. The deep listing must find every one.
"""

import argparse
import datetime
import json
import os
import random
import statistics
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bench  # noqa: E402  (the main benchmark's helpers)

VOLUME_BYTES = 1 << 30
CLUSTER = 4096
RECORD = 1024
OLD_RECORDS = 20000
SPACING = 48 * 1024           # one old record every 48 KiB
FIRST_OLD = 64 << 20          # past the new volume's metadata
BEGIN = "<!-- deep-listing:begin -->"
END = "<!-- deep-listing:end -->"


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, capture_output=True, **kw)


def old_record(number, name, first_cluster, clusters):
    """One MFT record as an earlier NTFS 3.1 volume wrote it: $STANDARD_INFORMATION,
    $FILE_NAME (in the root) and a non-resident $DATA, with its update sequence."""
    def attribute(type_, body, resident=True, header_extra=b""):
        if resident:
            header = struct.pack("<IIBBHHHIHBB", type_, 0, 0, 0, 0, 0, 0, len(body), 0x18, 0, 0)
            data = header + body
        else:
            data = header_extra
        data += b"\0" * (-len(data) % 8)
        return data[:4] + struct.pack("<I", len(data)) + data[8:]

    times = struct.pack("<QQQQ", *([132000000000000000 + number] * 4))
    std = attribute(0x10, times + struct.pack("<I", 0x20) + b"\0" * 12)
    utf16 = name.encode("utf-16-le")
    fn_body = (struct.pack("<Q", 5 | (5 << 48)) + times + struct.pack("<QQ", clusters * CLUSTER, clusters * CLUSTER)
               + struct.pack("<II", 0x20, 0) + bytes([len(name), 1]) + utf16)
    fn = attribute(0x30, fn_body)
    runs = bytes([0x31, clusters]) + first_cluster.to_bytes(3, "little") + b"\0"
    size = clusters * CLUSTER
    nonres = (struct.pack("<IIBBHHH", 0x80, 0, 1, 0, 0, 0, 0) + struct.pack("<QQHH4x", 0, clusters - 1, 0x40, 0)
              + struct.pack("<QQQ", size, size, size) + runs)
    data = attribute(0x80, b"", resident=False, header_extra=nonres)
    attrs = std + fn + data + b"\xff\xff\xff\xff" + b"\0" * 4
    usn = (number % 0xFFFE) + 1
    header = (b"FILE" + struct.pack("<HHQHHHHIIQHHI", 0x30, 3, 0, 1, 1, 0x38, 1, 0x38 + len(attrs), RECORD, 0, 4, 0,
                                    number))
    record = bytearray(header + struct.pack("<HHH", usn, 0, 0) + b"\0" * 2 + attrs)
    record += b"\0" * (RECORD - len(record))
    for stride in (1, 2):   # the saved words, and the number at each stride's end
        end = stride * 512 - 2
        record[0x30 + 2 * stride:0x32 + 2 * stride] = record[end:end + 2]
        record[end:end + 2] = struct.pack("<H", usn)
    return bytes(record)


def make_volume(img, force):
    facts = img + ".json"
    if os.path.exists(img) and os.path.exists(facts) and not force:
        print(f"== {os.path.basename(img)} exists (--regenerate to make it again)")
        return
    print(f"== making {os.path.basename(img)} ({VOLUME_BYTES >> 20} MiB)")
    partial = img + ".partial"
    noise = random.Random(17).randbytes(8 << 20)
    with open(partial, "wb") as f:
        for _ in range(VOLUME_BYTES // len(noise)):
            f.write(noise)
    run(["mkntfs", "-F", "-Q", "-c", str(CLUSTER), "-L", "EARLIER", partial])
    with open(partial, "r+b") as f:
        for i in range(OLD_RECORDS):
            at = FIRST_OLD + i * SPACING
            f.seek(at)
            f.write(old_record(64 + i, f"old {i:05d}.bin", at // CLUSTER + 1, 1 + i % 8))
    run(["mkntfs", "-F", "-Q", "-f", "-c", str(CLUSTER), "-L", "LATER", partial])
    # The new volume's metadata may lie over a few of them.
    survivors = 0
    with open(partial, "rb") as f:
        for i in range(OLD_RECORDS):
            at = FIRST_OLD + i * SPACING
            f.seek(at)
            survivors += f.read(RECORD) == old_record(64 + i, f"old {i:05d}.bin", at // CLUSTER + 1, 1 + i % 8)
    os.replace(partial, img)
    with open(facts, "w") as f:
        json.dump({"old_records": OLD_RECORDS, "surviving": survivors}, f)


def time_turns(runner, tools, runs, scratch, cold):
    samples = {key: [] for key in tools}
    if not cold:
        for key, cmd in tools.items():        # warm-up: the image into the page cache
            runner.run(cmd, os.devnull, os.devnull)
    for _ in range(runs):
        for key, cmd in tools.items():
            bench.wait_for_quiet()
            if cold and not bench.drop_caches():
                return None
            out = os.path.join(scratch, key + ".out")
            sample = runner.run(cmd, out, os.path.join(scratch, key + ".err"))
            with open(out, encoding="utf-8", errors="replace") as f:
                sample["found"] = sum(1 for line in f if line.rstrip("\n").split("\t")[-2:-1] == ["found"])
            samples[key].append(sample)
    return samples


def median(samples, field="wall"):
    return statistics.median(s[field] for s in samples)


def spread(samples):
    walls = [s["wall"] for s in samples]
    return f"{bench.fmt_s(median(samples))} ({bench.fmt_s(min(walls))}–{bench.fmt_s(max(walls))})"


def bytes_to_search(cli, img, extra):
    """What the listing reads, from its JSON summary on standard error."""
    done = subprocess.run([cli, "list", img, "--deep", "--format", "json"] + extra, capture_output=True, text=True)
    summary = json.loads(done.stderr.strip().splitlines()[-1])
    return summary["bytes_to_search"]


def section(args, started, warm, cold, labels, searched, surviving):
    L = [BEGIN, "## Searching a volume for older file records", ""]
    w = L.append
    w(f"Written by `bench/deep_listing.sh` on {started.strftime('%Y-%m-%d %H:%M %Z')}, velmora-cli "
      f"{bench.tool_versions(args.cli, args.repo)['velmora-cli']}.")
    w("")
    w(f"The volume image: {VOLUME_BYTES >> 20} MiB filled with noise, made NTFS by mkntfs (4 KiB clusters), "
      f"{OLD_RECORDS:,} MFT records of an earlier volume written into its free clusters, then quick-formatted "
      f"again with `mkntfs -f`, which left {surviving:,} of them. `list --deep` reads the free clusters "
      f"({searched['free'] / 2**20:,.0f} MiB), `--whole-volume` every cluster but the MFT's "
      f"({searched['whole'] / 2**20:,.0f} MiB); `dd bs=1M` reads the same number of bytes (whole MiB) from the image's "
      "start. Each command ran once as a warm-up, then "
      f"{args.runs} times in turns (warm cache: the image is in the page cache, so this measures the CPU work); "
      + (f"then {args.cold_runs} times each with the page cache dropped first (cold: the disk's reading speed)."
         if cold else "the page cache could not be dropped here, so there are no cold runs."))
    w("")
    w("| command | older files found | warm median s | × dd | cold median s | × dd | CPU s (user+sys) | peak MB |")
    w("| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: |")
    pairs = {"deep": "dd_free", "whole": "dd_whole", "dd_free": "dd_free", "dd_whole": "dd_whole"}
    for key in warm:
        floor = pairs[key]
        found = {s["found"] for s in warm[key]}
        found_text = "" if key.startswith("dd") else "/".join(str(f) for f in sorted(found))
        cpu = statistics.median(s["user"] + s["sys"] for s in warm[key])
        peak = statistics.median(s["rss_kb"] for s in warm[key]) / 1024
        ratio = median(warm[key]) / median(warm[floor])
        cold_text = spread(cold[key]) if cold else "–"
        cold_ratio = f"{median(cold[key]) / median(cold[floor]):.2f}" if cold else "–"
        w(f"| `{labels[key]}` | {found_text} | {spread(warm[key])} | {ratio:.2f} | {cold_text} | {cold_ratio} | "
          f"{cpu:.2f} | {peak:.0f} |")
    w("")
    results = []
    for key in ("deep", "whole"):
        r_warm = median(warm[key]) / median(warm[pairs[key]])
        r_cold = median(cold[key]) / median(cold[pairs[key]]) if cold else None
        results.append(r_warm <= 1.3 and (r_cold is None or r_cold <= 1.3))
        w(f"- `{labels[key]}`: warm {r_warm:.2f} ×" + (f", cold {r_cold:.2f} ×" if r_cold is not None else "")
          + " dd's time.")
    w(f"- Target: at most 1.3 × dd's time: {'met' if all(results) else '**missed**'}.")
    busy = max(statistics.median(s["other_cores"] for s in samples) for samples in warm.values())
    if busy > 0.3:
        w(f"- Other processes kept up to {busy:.1f} of the {os.cpu_count()} cores busy during these runs, so the "
          "wall times are inflated; the CPU column is the steadier measure of the work itself.")
    w("- The listing reads in chunks of 8 MiB and asks for the next chunk of a stretch of free clusters before "
      "looking through the current one (`posix_fadvise` WILLNEED). It looks for the \"FILE\" signature only at "
      "record boundaries (every 1 KiB here) and checks the update sequence of each candidate.")
    for key in ("deep", "whole"):
        seen = {s["found"] for s in warm[key] + (cold[key] if cold else [])}
        if seen != {surviving}:
            w(f"- `{labels[key]}` found {sorted(seen)} older files, expected {surviving}.")
    w(END)
    return "\n".join(L)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--cli", required=True)
    p.add_argument("--work", required=True)
    p.add_argument("--repo", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--runs", type=int, default=5)
    p.add_argument("--cold-runs", type=int, default=3)
    p.add_argument("--regenerate", action="store_true")
    args = p.parse_args()

    started = datetime.datetime.now(datetime.timezone.utc)
    img = os.path.join(args.work, "formatted.img")
    make_volume(img, args.regenerate)
    scratch = os.path.join(args.work, "deep-listing-scratch")
    os.makedirs(scratch, exist_ok=True)
    with open(img + ".json", encoding="utf-8") as f:
        surviving = json.load(f)["surviving"]
    searched = {"free": bytes_to_search(args.cli, img, []), "whole": bytes_to_search(args.cli, img, ["--whole-volume"])}
    mib = 1 << 20
    labels = {"dd_free": "dd bs=1M, the free clusters' bytes (floor)", "deep": "velmora-cli list --deep",
              "dd_whole": "dd bs=1M, the whole volume's bytes (floor)", "whole": "velmora-cli list --deep --whole-volume"}
    tools = {
        "dd_free": ["dd", f"if={img}", "of=/dev/null", "bs=1M", f"count={searched['free'] // mib}"],
        "deep": [args.cli, "list", img, "--deep"],
        "dd_whole": ["dd", f"if={img}", "of=/dev/null", "bs=1M", f"count={searched['whole'] // mib}"],
        "whole": [args.cli, "list", img, "--deep", "--whole-volume"],
    }
    print("== timing, warm cache")
    warm = time_turns(runner := bench.Runner(scratch), tools, args.runs, scratch, cold=False)
    cold = None
    if args.cold_runs:
        print("== timing, cold cache")
        cold = time_turns(runner, tools, args.cold_runs, scratch, cold=True)
    bench.write_section(args.out, section(args, started, warm, cold, labels, searched, surviving), BEGIN, END)
    with open(os.path.join(args.work, "deep-listing-results.json"), "w") as f:
        json.dump({"started": started.isoformat(), "warm": warm, "cold": cold, "searched": searched}, f, indent=1)
    print(f"wrote {args.out}")


if __name__ == "__main__":
    main()
