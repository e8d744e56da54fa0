#!/usr/bin/env python3
"""Times what the recoverability columns cost the listing: velmora-cli list
(recoverable and state, measured against the volume's $Bitmap) against the
same listing with --no-recoverability, against list --owners (which walks
the MFT once more to name the files holding taken clusters), and against
ntfsundelete -s, which works out its recoverable percentage too; on the
many-files volume, warm cache. Writes the section "Recoverability in the
listing" of bench/RESULTS.md between its markers; the rest of the file is
left as it is. Called by bench/recoverability.sh.
"""

import argparse
import datetime
import json
import os
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bench  # noqa: E402  (the main benchmark's helpers)

BEGIN = "<!-- recoverability:begin -->"
END = "<!-- recoverability:end -->"
TARGET = 1.5   # the recoverability columns may cost at most this × the plain listing


def tools(cli, img):
    return {
        "plain": ("velmora-cli list --no-recoverability", [cli, "list", img, "--no-recoverability"]),
        "velmora": ("velmora-cli list (recoverable, state)", [cli, "list", img]),
        "owners": ("velmora-cli list --owners", [cli, "list", img, "--owners"]),
        "ntfsundelete": ("ntfsundelete -s -p 0", ["ntfsundelete", "-s", "-p", "0", img]),
    }


def time_turns(runner, commands, runs, scratch):
    samples = {key: [] for key in commands}
    for key, (_, cmd) in commands.items():   # warm-up: the image into the page cache
        runner.run(cmd, os.devnull, os.devnull)
    for _ in range(runs):
        for key, (_, cmd) in commands.items():
            load = bench.wait_for_quiet(bench.QUIET_WAIT)
            out = os.path.join(scratch, key + ".out")
            sample = runner.run(cmd, out, os.path.join(scratch, key + ".err"))
            sample["load_before"] = load
            with open(out, encoding="utf-8", errors="replace") as f:
                sample["rows"] = sum(1 for _ in f) - (1 if key != "ntfsundelete" else 0)
            samples[key].append(sample)
    return samples


def median(samples, field="wall"):
    return statistics.median(s[field] for s in samples)


def section(args, started, samples, labels):
    L = [BEGIN, "## Recoverability in the listing", ""]
    w = L.append
    w(f"Written by `bench/recoverability.sh` on {started.strftime('%Y-%m-%d %H:%M %Z')}, velmora-cli "
      f"{bench.tool_versions(args.cli, args.repo)['velmora-cli']}; the many-files volume (4 GiB, 100,000 "
      f"deleted files). Each command ran once as a warm-up, then {args.runs} times in turns, warm cache; "
      "median wall time (min–max). Output to a file in the scratch folder.")
    w("")
    w("| command | median s | × plain list | CPU s (user+sys) | peak RSS MiB | rows | others' load (cores) |")
    w("| --- | ---: | ---: | ---: | ---: | ---: | ---: |")
    plain = median(samples["plain"])
    for key, runs in samples.items():
        walls = [s["wall"] for s in runs]
        cpu = statistics.median(s["user"] + s["sys"] for s in runs)
        rows = "/".join(str(r) for r in sorted({s["rows"] for s in runs}))
        w(f"| `{labels[key]}` | {bench.fmt_s(median(runs))} ({bench.fmt_s(min(walls))}–{bench.fmt_s(max(walls))}) "
          f"| {median(runs) / plain:.2f} | {cpu:.2f} | {median(runs, 'rss_kb') / 1024:.1f} | {rows} | "
          f"{statistics.median(s['other_cores'] for s in runs):.2f} |")
    w("")
    ratio = median(samples["velmora"]) / plain
    cpu_ratio = (statistics.median(s["user"] + s["sys"] for s in samples["velmora"]) /
                 statistics.median(s["user"] + s["sys"] for s in samples["plain"]))
    verdict = "met" if ratio <= TARGET else "**missed**"
    w(f"Target: the listing with the recoverability columns at most {TARGET} × the plain listing. "
      f"Wall {ratio:.2f} ×, CPU {cpu_ratio:.2f} ×: {verdict}. `--owners` is not held to it: it reads every "
      "MFT record a second time and sorts the clusters of every live file.")
    w("")
    busy = max(statistics.median(s["other_cores"] for s in runs) for runs in samples.values())
    if busy > 0.3:
        w(f"- Other processes kept up to {busy:.1f} of the {os.cpu_count()} cores busy during these runs (the "
          "machine never became idle: other builds ran beside it), so the wall times are inflated; the CPU "
          "column is the steadier measure of the work itself.")
    w("- The bitmap is read once per scan (128 KiB for this volume; a bitmap up to 32 MiB, a 1 TiB volume at "
      "4 KiB clusters, is read whole, a larger one 64 KiB at a time into a cache of at most 32 MiB). Each "
      "listed file's run list is decoded again and its clusters counted in the bitmap a byte at a time.")
    w(END)
    return "\n".join(L)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--cli", required=True)
    p.add_argument("--work", required=True)
    p.add_argument("--repo", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--runs", type=int, default=5)
    p.add_argument("--quiet-wait", type=float, default=bench.QUIET_WAIT,
                   help="seconds each turn may wait for an idle machine")
    p.add_argument("--report-only", action="store_true",
                   help="write the section again from WORK/recoverability-results.json, timing nothing")
    args = p.parse_args()
    bench.QUIET_WAIT = args.quiet_wait

    img = os.path.join(args.work, "many-files.img")
    commands = tools(args.cli, img)
    labels = {key: label for key, (label, _) in commands.items()}
    samples_file = os.path.join(args.work, "recoverability-results.json")
    if args.report_only:
        with open(samples_file, encoding="utf-8") as f:
            data = json.load(f)
        bench.write_section(args.out, section(args, datetime.datetime.fromisoformat(data["started"]),
                                              data["samples"], labels), BEGIN, END)
        print(f"wrote {args.out}")
        return
    if not os.path.exists(img):
        sys.exit(f"{img} is missing: run bench/make_volumes.sh many")
    started = datetime.datetime.now(datetime.timezone.utc)
    with tempfile.TemporaryDirectory(dir=args.work) as scratch:
        samples = time_turns(bench.Runner(scratch), commands, args.runs, scratch)
    with open(samples_file, "w", encoding="utf-8") as f:
        json.dump({"started": started.isoformat(), "samples": samples}, f)
    bench.write_section(args.out, section(args, started, samples, labels), BEGIN, END)
    print(f"wrote {args.out}")


if __name__ == "__main__":
    main()
