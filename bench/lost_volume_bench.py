#!/usr/bin/env python3
"""Times the search for lost volumes (velmora-cli partitions --search [--deep])
against dd reading the same disk image, warm and cold, in one run, and writes
the section "Searching a disk for lost volumes" of bench/RESULTS.md (between
its markers; the rest of the file is left as it is). Called by
bench/lost_volumes.sh, which builds velmora-cli.

The disk image (bench/work/lost-volumes.img, 1.5 GiB, kept and reused) is
filled with seeded noise, as a used disk is, partitioned with sfdisk, given
four NTFS volumes made by mkntfs (one 1 MiB aligned, one on a cylinder
boundary, one at an odd sector, one that fills the disk to its end), and then
its partition table is wiped. The search must find all four (deep) or the
three at the usual places (quick).
"""

import argparse
import datetime
import json
import os
import random
import re
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bench  # noqa: E402  (the main benchmark's helpers)

SECTOR = 512
DISK_SECTORS = 3 * 1024 * 1024          # 1.5 GiB
VOLUMES = [
    dict(start=2048, sectors=819200, label="ALIGNED", quick=True),        # 1 MiB aligned, 400 MiB
    dict(start=64 * 16065, sectors=38 * 16065, label="CYLINDER", quick=True),  # cylinder boundary, ~298 MiB
    dict(start=1900001, sectors=409600, label="ODD", quick=False),        # no usual alignment: deep only
    dict(start=1128 * 2048, sectors=DISK_SECTORS - 1128 * 2048, label="LAST", quick=True),  # to the disk's end
]
BEGIN = "<!-- lost-volume-search:begin -->"
END = "<!-- lost-volume-search:end -->"


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, capture_output=True, **kw)


def make_disk(img, force):
    facts = img + ".json"
    if os.path.exists(img) and os.path.exists(facts) and not force:
        print(f"== {os.path.basename(img)} exists (--regenerate to make it again)")
        return
    print(f"== making {os.path.basename(img)} ({DISK_SECTORS * SECTOR / 2**30:.1f} GiB)")
    partial = img + ".partial"
    noise = random.Random(13).randbytes(8 << 20)
    with open(partial, "wb") as f:
        for _ in range(DISK_SECTORS * SECTOR // len(noise)):
            f.write(noise)
    table = ["label: dos", "unit: sectors", ""]
    table += [f"start={v['start']}, size={v['sectors']}, type=7" for v in VOLUMES]
    run(["sfdisk", "--quiet", "--no-reread", "--no-tell-kernel", partial], input="\n".join(table).encode() + b"\n")
    with tempfile.TemporaryDirectory(dir=os.path.dirname(img)) as scratch:
        for v in VOLUMES:
            vol = os.path.join(scratch, v["label"] + ".fs")
            with open(vol, "wb") as f:
                f.truncate(v["sectors"] * SECTOR)
            run(["mkntfs", "-F", "-Q", "-c", "4096", "-p", str(v["start"]), "-H", "255", "-S", "63",
                 "-L", v["label"], vol])
            # Sparse: what mkntfs did not write keeps the noise, as a quick format does.
            run(["dd", f"if={vol}", f"of={partial}", f"bs={SECTOR}", f"seek={v['start']}",
                 "conv=notrunc,sparse", "status=none"])
            os.unlink(vol)
    with open(partial, "r+b") as f:
        f.write(bytes(SECTOR))   # the table is lost
    os.replace(partial, img)
    with open(facts, "w") as f:
        json.dump(VOLUMES, f)


def found_starts(output):
    return [int(line.split("\t")[1]) for line in output.splitlines() if line.count("\t") >= 5]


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
                sample["found"] = found_starts(f.read())
            samples[key].append(sample)
    return samples


def median(samples, field="wall"):
    return statistics.median(s[field] for s in samples)


def spread(samples):
    walls = [s["wall"] for s in samples]
    return f"{bench.fmt_s(median(samples))} ({bench.fmt_s(min(walls))}–{bench.fmt_s(max(walls))})"


def section(args, started, warm, cold, labels):
    L = [BEGIN, "## Searching a disk for lost volumes", ""]
    w = L.append
    w(f"Written by `bench/lost_volumes.sh` on {started.strftime('%Y-%m-%d %H:%M %Z')}, velmora-cli "
      f"{bench.tool_versions(args.cli, args.repo)['velmora-cli']}.")
    w("")
    w(f"The disk image: {DISK_SECTORS * SECTOR / 2**30:.1f} GiB filled with noise, four NTFS volumes made by "
      "mkntfs (starts " + ", ".join(str(v["start"]) for v in VOLUMES) + "; the third at an odd sector, which only "
      "the deep search looks at), partition table wiped. `dd` reads the same bytes (`dd if=IMG of=/dev/null "
      "bs=4M`). Each command ran once as a warm-up, then "
      f"{args.runs} times in turns (warm cache: the image is in the page cache, so this measures the CPU work); "
      + (f"then {args.cold_runs} times each with the page cache dropped first (cold: the disk's reading speed)."
         if cold else "the page cache could not be dropped here, so there are no cold runs."))
    w("")
    w("| command | volumes found | warm median s | × dd | cold median s | × dd | CPU s (user+sys) | others' load |")
    w("| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: |")
    for key in warm:
        found = {tuple(s["found"]) for s in warm[key]}
        found_text = "" if key == "dd" else "/".join(str(len(f)) for f in sorted(found))
        cpu = statistics.median(s["user"] + s["sys"] for s in warm[key])
        load = statistics.median(s["other_cores"] for s in warm[key] + (cold[key] if cold else []))
        ratio = median(warm[key]) / median(warm["dd"])
        cold_text = spread(cold[key]) if cold else "–"
        cold_ratio = f"{median(cold[key]) / median(cold['dd']):.2f}" if cold else "–"
        w(f"| `{labels[key]}` | {found_text} | {spread(warm[key])} | {ratio:.2f} | {cold_text} | {cold_ratio} | "
          f"{cpu:.2f} | {load:.2f} |")
    w("")
    deep_warm = median(warm["deep"]) / median(warm["dd"])
    deep_cold = median(cold["deep"]) / median(cold["dd"]) if cold else None
    target = "met" if deep_warm <= 1.3 and (deep_cold is None or deep_cold <= 1.3) else "**missed**"
    w(f"Target for the deep search: at most 1.3 × dd's time. Warm {deep_warm:.2f} ×"
      + (f", cold {deep_cold:.2f} ×" if deep_cold is not None else "") + f": {target}.")
    w("")
    busy = max(statistics.median(s["other_cores"] for s in samples) for samples in warm.values())
    if busy > 0.3:
        w(f"- Other processes kept up to {busy:.1f} of the {os.cpu_count()} cores busy during these runs (the "
          "*others' load* column), so the wall times are inflated and spread widely; the CPU column is the "
          "steadier measure of the work itself.")
    if cold:
        walls = [s["wall"] for s in cold["dd"]]
        w(f"- Cold, the times are mostly the virtual disk's: dd's own runs took {bench.fmt_s(min(walls))} to "
          f"{bench.fmt_s(max(walls))} s.")
    w("- The deep search reads the disk in chunks of up to 8 MiB and asks for the next chunk before examining "
      "the current one (`posix_fadvise` WILLNEED), so the disk has the next read queued while dd's waits for "
      "dd. The quick search announces its small reads 256 ahead the same way, so the device can fetch them "
      "together instead of one at a time.")
    expected_deep = [v["start"] for v in VOLUMES]
    expected_quick = [v["start"] for v in VOLUMES if v["quick"]]
    for key, expected in (("deep", expected_deep), ("quick", expected_quick)):
        seen = {tuple(s["found"]) for s in warm[key] + (cold[key] if cold else [])}
        if seen != {tuple(expected)}:
            w(f"- `{labels[key]}` found {sorted(seen)}, expected {expected}.")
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
    p.add_argument("--report-only", action="store_true",
                   help="write the section again from WORK/lost-volumes-results.json, timing nothing")
    args = p.parse_args()

    samples_file = os.path.join(args.work, "lost-volumes-results.json")
    labels = {"dd": "dd bs=4M (floor)", "deep": "velmora-cli partitions --search --deep",
              "quick": "velmora-cli partitions --search"}
    if args.report_only:
        with open(samples_file, encoding="utf-8") as f:
            data = json.load(f)
        started = datetime.datetime.fromisoformat(data["started"])
        bench.write_section(args.out, section(args, started, data["warm"], data["cold"], labels), BEGIN, END)
        print(f"wrote {args.out}")
        return

    started = datetime.datetime.now(datetime.timezone.utc)
    img = os.path.join(args.work, "lost-volumes.img")
    make_disk(img, args.regenerate)
    scratch = os.path.join(args.work, "lost-volumes-scratch")
    os.makedirs(scratch, exist_ok=True)
    runner = bench.Runner(scratch)
    tools = {
        "dd": ["dd", f"if={img}", "of=/dev/null", "bs=4M"],
        "deep": [args.cli, "partitions", img, "--search", "--deep"],
        "quick": [args.cli, "partitions", img, "--search"],
    }
    print("== timing, warm cache")
    warm = time_turns(runner, tools, args.runs, scratch, cold=False)
    cold = None
    if args.cold_runs:
        print("== timing, cold cache")
        cold = time_turns(runner, tools, args.cold_runs, scratch, cold=True)
    bench.write_section(args.out, section(args, started, warm, cold, labels), BEGIN, END)
    with open(samples_file, "w") as f:
        json.dump({"started": started.isoformat(), "warm": warm, "cold": cold}, f, indent=1)
    print(f"wrote {args.out}")


if __name__ == "__main__":
    main()
