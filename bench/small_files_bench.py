#!/usr/bin/env python3
"""Times recovering many small files: velmora-cli recover --all on the
many-files volume (100,000 deleted files of 100 B - 40 KB) side by side with
ntfsundelete and with `cp -r` of the same files (what writing them costs by
itself), in one run, and writes the section "Recovering many small files" of
bench/RESULTS.md (between its markers; the rest of the file is left as it
is). Called by bench/small_files.sh, which builds velmora-cli.

The files that `cp -r` copies are velmora-cli's own output of the warm-up
turn, checked against many-files.sums first, kept on the same file system as
the other tools' output folders.
"""

import datetime
import os
import shutil
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bench  # noqa: E402  (the main benchmark's helpers)

BEGIN = "<!-- small-files:begin -->"
END = "<!-- small-files:end -->"
TARGET_PEER = 1.5      # at least this many times faster than ntfsundelete
TARGET_COPY = 1.2      # at most this many times cp -r's time


def section(args, started, tools, checks, versions):
    by_key = {t.key: t for t in tools}
    v, nu, cp = (bench.median(by_key[k]) for k in ("velmora", "ntfsundelete", "cp"))
    lines = [BEGIN, "## Recovering many small files", ""]
    w = lines.append
    w(f"Written by `bench/small_files.sh` on {started:%Y-%m-%d %H:%M} UTC, velmora-cli {versions['velmora-cli']}, "
      f"{versions['ntfsundelete']}. The many-files volume (100,000 deleted files of 100 B – 40 KB); each command "
      f"ran once as a warm-up (its files checked), then {args.runs} times in turns, each into a fresh empty folder "
      "on the images' file system, `sync` after each run outside the timing. `cp -r` copies velmora-cli's "
      "checked output of the warm-up turn: the same files, only written.")
    w("")
    w("| command | median s (min–max) | × velmora | user s | system s | others' load (cores) | files | check |")
    w("| --- | ---: | ---: | ---: | ---: | ---: | ---: | --- |")
    for t in tools:
        walls = [s["wall"] for s in t.samples]
        check = checks.get(t.key)
        check_text = (f"{check['ok'] + check['renamed']} ok, {check['bad']} differ, {check['missing']} missing"
                      if check else "")
        w(f"| `{t.label}` | {bench.fmt_s(statistics.median(walls))} ({bench.fmt_s(min(walls))}–"
          f"{bench.fmt_s(max(walls))}) | {bench.median(t) / v:.2f} | {bench.median(t, 'user'):.2f} | "
          f"{bench.median(t, 'sys'):.2f} | {bench.median(t, 'other_cores'):.1f} | "
          f"{check['files'] if check else ''} | {check_text} |")
    w("")
    met_peer = nu >= TARGET_PEER * v
    met_copy = v <= TARGET_COPY * cp
    w(f"- velmora-cli is {nu / v:.2f} × faster than ntfsundelete (target at least {TARGET_PEER} ×): "
      f"{'met' if met_peer else '**missed**'}.")
    w(f"- velmora-cli takes {v / cp:.2f} × the time of `cp -r` of the same files (target at most {TARGET_COPY} ×): "
      f"{'met' if met_copy else '**missed**'}.")
    w("- A file of up to 1 MiB is read whole into memory, then created under its final name and written by one "
      "call; the interrupt handler removes it if the program is stopped meanwhile. Only a larger file goes through "
      "a temporary name and a rename, one directory operation more.")
    busy = max(bench.median(t, "other_cores") for t in tools)
    if busy > 0.3:
        w(f"- Other processes kept up to {busy:.1f} of the {os.cpu_count()} cores busy during these runs: the wall "
          "times are inflated; the ratios, taken in the same turns, are the steadier measure.")
    w(END)
    return "\n".join(lines)


def main():
    args = bench.script_arguments(runs=3).parse_args()

    started = datetime.datetime.now(datetime.timezone.utc)
    img = os.path.join(args.work, "many-files.img")
    sums = bench.read_sums(os.path.join(args.work, "many-files.sums"))
    scratch = os.path.join(args.work, "small-files-scratch")
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    source = os.path.join(scratch, "source")
    tools = [
        bench.Tool("velmora", "velmora-cli recover --all",
                   lambda d: [args.cli, "recover", img, "--out", d, "--all", "--force"], "velmora", True),
        bench.Tool("ntfsundelete", "ntfsundelete -u -T -m '*'",
                   lambda d: ["ntfsundelete", img, "-u", "-T", "-p", "0", "-m", "*", "-d", d], "peer", True),
        bench.Tool("cp", "cp -r of the same files",
                   lambda d: ["cp", "-r", source, os.path.join(d, "copy")], "floor", True),
    ]
    checks = {}

    def check(tool, out_dir, stdout_path):
        if tool.key != "cp":
            checks[tool.key] = bench.check_recovered(out_dir, sums)
        if tool.key == "velmora":
            shutil.copytree(out_dir, source)
        if os.path.exists(stdout_path):
            os.remove(stdout_path)

    bench.run_benchmark(bench.Runner(scratch), tools, args.runs, scratch, "small-files", on_warmup=check)
    versions = bench.tool_versions(args.cli, args.repo)
    bench.write_section(args.out, section(args, started, tools, checks, versions), BEGIN, END)
    shutil.rmtree(scratch, ignore_errors=True)
    print(f"wrote {args.out}")


if __name__ == "__main__":
    main()
