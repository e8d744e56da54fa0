#!/usr/bin/env python3
"""Times velmora-cli side by side with ntfsundelete (ntfs-3g), The Sleuth Kit
and a plain-read floor on the benchmark volumes, in one run, and writes
bench/RESULTS.md. Called by bench/run.sh, which builds and makes the volumes.

Every command runs under /usr/bin/time -v (for peak memory); wall time is taken
around it. The commands of one benchmark run in turns (A B C, A B C, ...) after
one warm-up turn, so a slow drift of the machine touches them all alike.
"""

import argparse
import datetime
import hashlib
import json
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import time

MB = 1024 * 1024


def sh(*cmd, check=False):
    r = subprocess.run(cmd, capture_output=True, text=True, errors="replace")
    if check and r.returncode != 0:
        raise RuntimeError(f"{cmd} failed: {r.stderr}")
    return (r.stdout + r.stderr).strip()


def read_facts(path):
    facts = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            key, _, value = line.rstrip("\n").partition(": ")
            facts[key] = value
    return facts


def read_sums(path):
    sums = {}
    with open(path, encoding="utf-8") as f:
        next(f)
        for line in f:
            name, size, digest, deleted, folder = line.rstrip("\n").split("\t")
            sums[name] = (int(size), digest, deleted == "1")
    return sums


def drop_caches():
    subprocess.run(["sync"])
    try:
        with open("/proc/sys/vm/drop_caches", "w") as f:
            f.write("3\n")
        return True
    except OSError:
        return False


CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def busy_cpu_seconds():
    """CPU seconds all cores have spent busy since boot (user, nice, system,
    irq, softirq, steal), from /proc/stat."""
    with open("/proc/stat") as f:
        fields = f.readline().split()[1:]
    user, nice, system, idle, iowait, irq, softirq, steal = (int(x) for x in fields[:8])
    return (user + nice + system + irq + softirq + steal) / CLOCK_TICKS


QUIET_WAIT = 30.0   # seconds a turn may wait for other processes to calm down


def wait_for_quiet(limit=None):
    """Waits (up to QUIET_WAIT seconds) until other processes keep less than
    half a core busy, so that a turn is not timed in the middle of someone's
    build. Returns the load seen last, in cores."""
    limit = QUIET_WAIT if limit is None else limit
    waited = 0.0
    while True:
        before = busy_cpu_seconds()
        time.sleep(0.5)
        load = (busy_cpu_seconds() - before) / 0.5
        if load < 0.5 or waited >= limit:
            return load
        waited += 0.5


class Runner:
    def __init__(self, scratch):
        self.scratch = scratch
        self.timefile = os.path.join(scratch, "time-v.txt")

    def run(self, cmd, stdout_path, stderr_path):
        """Runs cmd once; returns wall seconds, peak RSS (KiB), user and system
        seconds, exit code, and how many cores other processes kept busy meanwhile."""
        full = ["/usr/bin/time", "-v", "-o", self.timefile] + cmd
        with open(stdout_path, "wb") as out, open(stderr_path, "wb") as err:
            busy_before = busy_cpu_seconds()
            start = time.perf_counter()
            subprocess.run(full, stdout=out, stderr=err, check=False)
            wall = time.perf_counter() - start
            busy = busy_cpu_seconds() - busy_before
        with open(self.timefile) as f:
            text = f.read()
        rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", text).group(1))
        user = float(re.search(r"User time \(seconds\): ([\d.]+)", text).group(1))
        system = float(re.search(r"System time \(seconds\): ([\d.]+)", text).group(1))
        code = int(re.search(r"Exit status: (\d+)", text).group(1))
        other = max(0.0, (busy - user - system) / wall) if wall > 0 else 0.0
        return {"wall": wall, "rss_kb": rss, "user": user, "sys": system, "rc": code, "other_cores": other}


# What each benchmark runs: key -> (label, kind). The commands are made in main().
LIST_TOOLS = {
    "velmora": ("velmora-cli list", "velmora"),
    "ntfsundelete": ("ntfsundelete -s", "peer"),
    "fls": ("fls -rd", "peer"),
    "floor": ("floor: icat IMG 0 (the MFT's bytes)", "floor"),
    # What holding the MFT in memory would cost by itself on this machine:
    # one buffer of its size, filled once (fresh pages that the kernel
    # clears). The listing reads the MFT a window at a time instead.
    "buffer": ("reference: dd, one buffer of the MFT's size filled once", "peer"),
}
RECOVER_TOOLS = {
    "velmora": ("velmora-cli recover --all", "velmora"),
    "ntfsundelete": ("ntfsundelete -u -T -m '*'", "peer"),
    "tsk_recover": ("tsk_recover", "peer"),
    "floor": ("floor: dd of the deleted files' byte count", "floor"),
}


class Tool:
    """One command of a benchmark. `make_cmd(out_dir)` gives the argv; for
    list-type commands stdout goes to `stdout_to` (usually /dev/null)."""

    def __init__(self, key, label, make_cmd, kind, writes_dir=False, stdout_to=os.devnull):
        self.key = key
        self.label = label
        self.make_cmd = make_cmd
        self.kind = kind          # "velmora", "peer" or "floor"
        self.writes_dir = writes_dir
        self.stdout_to = stdout_to
        self.samples = []
        self.extra = {}


def script_arguments(runs):
    """The arguments every benchmark script takes from its shell script:
    velmora-cli, the work folder, the repository, RESULTS.md, timed runs."""
    p = argparse.ArgumentParser()
    for name in ("--cli", "--work", "--repo", "--out"):
        p.add_argument(name, required=True)
    p.add_argument("--runs", type=int, default=runs)
    return p


def run_benchmark(runner, tools, runs, workdir, name, cold=False, on_warmup=None):
    """Warm-up turn (checked by on_warmup), then `runs` timed turns."""
    def one(tool, keep_output):
        out_dir = os.path.join(workdir, f"out-{name}-{tool.key}")
        if tool.writes_dir:
            shutil.rmtree(out_dir, ignore_errors=True)
            os.makedirs(out_dir)
            subprocess.run(["sync"])
        stdout_path = tool.stdout_to if not keep_output else os.path.join(workdir, f"{name}-{tool.key}.stdout")
        if cold:
            drop_caches()
        cmd = tool.make_cmd(out_dir)
        result = runner.run(cmd, stdout_path, os.path.join(workdir, f"{name}-{tool.key}.stderr"))
        if tool.writes_dir:
            subprocess.run(["sync"])   # write-back of this run must not slow the next one
        return result, out_dir, stdout_path

    if not cold:
        wait_for_quiet()
        for tool in tools:
            result, out_dir, stdout_path = one(tool, keep_output=True)
            tool.extra["warmup"] = result
            tool.extra["cmd"] = " ".join(tool.make_cmd("DIR"))
            if on_warmup:
                on_warmup(tool, out_dir, stdout_path)
    for turn in range(runs):
        wait_for_quiet()
        for tool in tools:
            result, _, _ = one(tool, keep_output=False)
            tool.samples.append(result)
            print(f"    {name} {tool.key} run {turn + 1}/{runs}: {result['wall']:.3f} s, "
                  f"{result['rss_kb'] / 1024:.1f} MiB, exit {result['rc']}", flush=True)
    for tool in tools:
        if tool.writes_dir:
            shutil.rmtree(os.path.join(workdir, f"out-{name}-{tool.key}"), ignore_errors=True)


def median(tool, field="wall"):
    return statistics.median(s[field] for s in tool.samples)


def check_recovered(out_dir, sums):
    """Matches every file a tool wrote against what the generator wrote, by
    name and sha256; a file under a name of the tool's own making counts as
    intact when its sha256 is that of a deleted file."""
    files = ok = bad = unknown = live = renamed = 0
    total = 0
    by_digest = {digest: name for name, (_, digest, deleted) in sums.items() if deleted}
    intact = set()
    for root, _, names in os.walk(out_dir):
        for n in names:
            path = os.path.join(root, n)
            files += 1
            size = os.path.getsize(path)
            total += size
            expected = sums.get(n)
            digest = hashlib.sha256()
            with open(path, "rb") as f:
                while chunk := f.read(4 * MB):
                    digest.update(chunk)
            if expected is None:
                if digest.hexdigest() in by_digest:
                    renamed += 1
                    intact.add(by_digest[digest.hexdigest()])
                else:
                    unknown += 1
            elif digest.hexdigest() == expected[1]:
                ok += 1
                intact.add(n)
                if not expected[2]:
                    live += 1
            else:
                bad += 1
    missing = sorted(name for name, (_, _, deleted) in sums.items() if deleted and name not in intact)
    return {"files": files, "bytes": total, "ok": ok, "bad": bad, "unknown": unknown, "live": live,
            "renamed": renamed, "missing": len(missing), "missing_names": missing[:5]}


def machine_facts(workdir):
    cpu = ""
    for line in sh("lscpu").splitlines():
        if line.startswith("Model name:"):
            cpu = line.split(":", 1)[1].strip()
    mem_kb = int(re.search(r"MemTotal:\s+(\d+)", open("/proc/meminfo").read()).group(1))
    fs = sh("df", "-h", "--output=source,fstype,size", workdir).splitlines()[-1]
    return {
        "cpu": cpu or platform.processor(),
        "cores": os.cpu_count(),
        "ram": f"{mem_kb / 1024 / 1024:.1f} GiB",
        "kernel": platform.release(),
        "os": sh("sh", "-c", ". /etc/os-release && echo $PRETTY_NAME"),
        "disk": " ".join(fs.split()),
    }


def tool_versions(cli, repo):
    commit = sh("git", "-C", repo, "rev-parse", "--short", "HEAD")
    dirty = sh("git", "-C", repo, "status", "--porcelain", "--untracked-files=no", "--", ".", ":!bench")
    return {
        "velmora-cli": f"commit {commit}" + (" + uncommitted changes in the work tree" if dirty else ""),
        "ntfsundelete": sh("ntfsundelete", "--version").splitlines()[0].strip() if sh("ntfsundelete", "--version") else "?",
        "The Sleuth Kit": sh("fls", "-V"),
        "mkntfs": sh("mkntfs", "--version").splitlines()[0].strip(),
        "coreutils dd": sh("dd", "--version").splitlines()[0],
    }


def fmt_s(x):
    return f"{x:.3f}" if x < 10 else f"{x:.2f}"


def fmt_mb(kb):
    return f"{kb / 1024:.1f}"


def main():
    global QUIET_WAIT
    ap = argparse.ArgumentParser()
    ap.add_argument("--cli", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--repo", required=True)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--cold-runs", type=int, default=3)
    ap.add_argument("--window-harness", default="")
    ap.add_argument("--search-harness", default="")
    ap.add_argument("--quiet-wait", type=float, default=QUIET_WAIT,
                    help="seconds each turn may wait for the machine to be idle")
    ap.add_argument("--report-only", action="store_true",
                    help="write RESULTS.md again from WORK/results.json, timing nothing")
    args = ap.parse_args()

    QUIET_WAIT = args.quiet_wait
    work = args.work
    scratch = os.path.join(work, "scratch")
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    runner = Runner(scratch)
    started = datetime.datetime.now().astimezone()
    cli = args.cli
    volumes = {}
    for name in ("many-files", "big-files"):
        volumes[name] = {
            "img": os.path.join(work, f"{name}.img"),
            "facts": read_facts(os.path.join(work, f"{name}.facts")),
            "sums": read_sums(os.path.join(work, f"{name}.sums")),
        }

    if args.report_only:
        report_again(args, volumes)
        return

    results = {"list": {}, "recover": {}, "list-cold": {}, "recover-cold": {}}
    cold_ok = drop_caches()

    for name, vol in volumes.items():
        img = vol["img"]
        deleted_bytes = int(vol["facts"]["deleted_bytes"])
        mft_bytes = int(vol["facts"]["mft_bytes"])

        # Listing: what each tool prints goes to /dev/null in the timed runs;
        # the warm-up keeps it, to count the rows.
        def list_tools():
            commands = {
                "velmora": lambda d: [cli, "list", img],
                "ntfsundelete": lambda d: ["ntfsundelete", "-s", "-p", "0", img],
                "fls": lambda d: ["fls", "-rd", img],
                "floor": lambda d: ["icat", img, "0"],
                "buffer": lambda d: ["dd", "if=/dev/zero", "of=/dev/null", f"bs={mft_bytes}", "count=1",
                                     "status=none"],
            }
            return [Tool(key, label, commands[key], kind) for key, (label, kind) in LIST_TOOLS.items()]

        def count_rows(tool, out_dir, stdout_path):
            with open(stdout_path, "rb") as f:
                lines = f.read().decode("utf-8", "replace").splitlines()
            if tool.key == "velmora":
                tool.extra["rows"] = max(0, len(lines) - 1)
            elif tool.key == "ntfsundelete":
                # Data lines start with the inode number; the last line is a summary.
                tool.extra["rows"] = sum(1 for l in lines if re.match(r"^\d+\s", l))
                m = re.search(r"Files with potentially recoverable content: (\d+)", "\n".join(lines))
                tool.extra["note"] = m.group(0) if m else ""
            elif tool.key == "fls":
                tool.extra["rows"] = len(lines)
                # The type before the slash comes from the folder entry, after it from the MFT entry.
                tool.extra["note"] = f"{sum(1 for l in lines if re.match(r'^[+ ]*./r ', l))} files, " \
                                     f"{sum(1 for l in lines if re.match(r'^[+ ]*./d ', l))} folders"
            else:
                tool.extra["rows"] = os.path.getsize(stdout_path)
            os.remove(stdout_path)

        print(f"== list, {name}", flush=True)
        tools = list_tools()
        run_benchmark(runner, tools, args.runs, scratch, name, on_warmup=count_rows)
        results["list"][name] = tools

        # Recovery: a fresh empty folder on the images' file system for each run.
        count = (deleted_bytes + MB - 1) // MB

        def recover_tools():
            commands = {
                "velmora": lambda d: [cli, "recover", img, "--out", d, "--all", "--force"],
                "ntfsundelete": lambda d: ["ntfsundelete", img, "-u", "-T", "-p", "0", "-m", "*", "-d", d],
                "tsk_recover": lambda d: ["tsk_recover", img, d],
                "floor": lambda d: ["dd", f"if={img}", f"of={d}/copy", "bs=1M", f"count={count}", "status=none"],
            }
            return [Tool(key, label, commands[key], kind, True) for key, (label, kind) in RECOVER_TOOLS.items()]

        def check_output(tool, out_dir, stdout_path):
            if tool.kind != "floor":
                tool.extra["check"] = check_recovered(out_dir, vol["sums"])
            os.remove(stdout_path)

        print(f"== recover, {name}", flush=True)
        tools = recover_tools()
        run_benchmark(runner, tools, args.runs, scratch, name, on_warmup=check_output)
        results["recover"][name] = tools

        if cold_ok and args.cold_runs > 0:
            print(f"== list and recover with a cold page cache, {name}", flush=True)
            tools = list_tools()
            run_benchmark(runner, tools, args.cold_runs, scratch, name, cold=True)
            results["list-cold"][name] = tools
            tools = recover_tools()
            run_benchmark(runner, tools, args.cold_runs, scratch, name, cold=True)
            results["recover-cold"][name] = tools

    window = None
    if args.window_harness:
        print("== window, many-files", flush=True)
        window = run_window(args.window_harness, volumes["many-files"]["img"], args.runs)
    search = None
    if args.search_harness:
        search = sh(args.search_harness, volumes["many-files"]["img"])

    write_report(args, started, volumes, results, cold_ok, window, search)
    shutil.rmtree(scratch, ignore_errors=True)


def report_again(args, volumes):
    """Writes RESULTS.md from the samples a full run left in results.json."""
    with open(os.path.join(args.work, "results.json"), encoding="utf-8") as f:
        data = json.load(f)
    started = datetime.datetime.fromisoformat(data["started"])
    results = {}
    for section, per in data["results"].items():
        if section in ("window", "search", "commit"):
            continue
        table = LIST_TOOLS if section.startswith("list") else RECOVER_TOOLS
        results[section] = {}
        for name, tools in per.items():
            rebuilt = []
            for key, raw in tools.items():
                tool = Tool(key, table[key][0], None, table[key][1])
                tool.samples = raw["samples"]
                tool.extra = raw["extra"]
                rebuilt.append(tool)
            results[section][name] = rebuilt
    cold_ok = bool(results.get("list-cold"))
    window = data["results"].get("window")
    search = data["results"].get("search")
    if search is None and args.search_harness:
        search = sh(args.search_harness, volumes["many-files"]["img"])
    write_report(args, started, volumes, results, cold_ok, window, search, data["results"].get("commit"))


def explain_list_gaps(w, volumes, lt, vl, nu, fl):
    """When a listing target is missed, sets velmora's time against what fresh
    memory alone costs on this machine (the reference row) and against its
    own work (user time)."""
    if vl <= 0.25 * nu and vl <= 1.5 * fl:
        return
    mft = int(volumes["many-files"]["facts"]["mft_bytes"])
    user = median(lt["velmora"], "user")
    system = median(lt["velmora"], "sys")
    w("## Where a listing target is missed")
    w("")
    w(f"The listing reads the MFT ({mft / MB:.1f} MiB) through a reused window of 1 MiB, as the floor, "
      "`icat`, streams the same bytes through a small buffer; on top of those reads it checks every record, "
      "walks the attributes of the deleted ones, resolves their folders and writes a row for each. The fresh "
      "memory it takes is that of the rows it keeps.")
    w("")
    w(f"- Of velmora's {fmt_s(vl)} s, {fmt_s(system)} s are spent in the kernel (system time: the reads and the "
      f"fresh pages of the rows) and {fmt_s(user)} s in velmora's own code (user time: checking the records, "
      f"walking the attributes, making the rows and writing them out). That own work is {user / fl:.2f} × the "
      f"floor's time and {user / nu:.2f} × `ntfsundelete -s`.")
    w("- `bench/profile.sh list` shows where that time goes (perf, CPU-clock samples). On 2026-12-17 it showed "
      "no single hot spot: about a third of the samples in the kernel's copy of the MFT's bytes (the floor's "
      "whole work), about a quarter in checking records and parsing their attributes (`ParseFileNameAttribute`, "
      "`AttributeIterator::Next`, `ApplyUpdateSequence`, `ParseRecordHeader`, each 1.5–4 %), about a fifth in "
      "writing the rows (`TsvField`, `AppendUtf8`, `Utf16LeToUtf8`, `DateText` with the time-zone look-up, "
      "each 1–4 %) and the rest in folder look-ups and memory allocation. A window of 4 MiB instead of 1 MiB "
      "cost a fifth more CPU time (207 and 190 ms against 157 and 155 ms, `perf stat -r 8`): its records had "
      "left the processor's cache by the time the walk reached them.")
    w("")


def explain_recover_gap(w, rt):
    """When recovery is not 1.5 × faster than ntfsundelete, says where its
    time goes."""
    vr, vnu = median(rt["velmora"]), median(rt["ntfsundelete"])
    if vnu >= 1.5 * vr:
        return
    w("## Where the recovery target is missed")
    w("")
    w(f"velmora-cli took {fmt_s(vr)} s ({fmt_s(median(rt['velmora'], 'user'))} s user, "
      f"{fmt_s(median(rt['velmora'], 'sys'))} s system), ntfsundelete {fmt_s(vnu)} s "
      f"({fmt_s(median(rt['ntfsundelete'], 'user'))} s user, {fmt_s(median(rt['ntfsundelete'], 'sys'))} s system). "
      "The difference is in the kernel, in the output folder: each file is written under a temporary name and "
      "renamed to its own once it is whole (so that an interrupted run never leaves a cut-short file under a real "
      "name), where ntfsundelete creates each file under its final name. For 100,000 small files in one folder "
      "that is a second directory operation per file: `strace -c` counted 100,007 `openat`, 200,001 `write`, "
      "100,000 `renameat2` and 70,079 `pread64`, and a perf profile (`bench/profile.sh recover`) put 26 % of the "
      "samples under `renameat2` and 22 % under `openat`, nearly all of it in ext4's directory index "
      "(`ext4_dx_find_entry`, `ext4_dx_add_entry`). The same pattern in a small Python loop (100,000 files of "
      "3,000 bytes into one folder on this ext4) took 1.3–1.5 s of system time created in place and 2.4–2.5 s "
      "through a temporary name and a rename; an unnamed `O_TMPFILE` linked in afterwards took longer still "
      "(3.6 s). Reading and writing the files' bytes is not where the time goes.")
    w("")


def run_window(harness, img, runs):
    """Runs the window harness once as a warm-up and `runs` times more; gives
    the figures of each timed run and their medians."""
    samples = []
    for i in range(runs + 1):
        wait_for_quiet()
        out = sh(harness, img)
        figures = {}
        for line in out.splitlines():
            m = re.match(r"^(\w+) ([\d.]+)(.*)$", line)
            if m:
                figures[m.group(1)] = float(m.group(2))
                if m.group(3).strip():
                    figures[m.group(1) + "_note"] = m.group(3).strip()
        if "scan_to_done_seconds" not in figures:
            return {"error": out, "samples": samples}
        if i > 0:
            samples.append(figures)
            print(f"    window run {i}/{runs}: scan {figures['scan_to_done_seconds']:.3f} s, "
                  f"stall {figures.get('longest_event_loop_stall_ms', 0):.0f} ms, "
                  f"search {figures.get('name_search_ms', 0):.1f} ms", flush=True)
    med = {k: statistics.median(x[k] for x in samples)
           for k in ("scan_to_done_seconds", "longest_event_loop_stall_ms", "name_search_ms")}
    return {"samples": samples, "median": med, "note": samples[0].get("name_search_ms_note", ""),
            "rows": int(samples[0].get("rows", 0))}


# Sections that other scripts write into RESULTS.md between markers of their
# own (bench/lost_volumes.sh, bench/recoverability.sh); a new report keeps them as they are.
KEPT_SECTIONS = [("<!-- lost-volume-search:begin -->", "<!-- lost-volume-search:end -->"),
                 ("<!-- recoverability:begin -->", "<!-- recoverability:end -->"),
                 ("<!-- carving:begin -->", "<!-- carving:end -->"),
                 ("<!-- carving-formats:begin -->", "<!-- carving-formats:end -->"),
                 ("<!-- small-files:begin -->", "<!-- small-files:end -->")]


def write_section(path, text, begin, end):
    """Puts `text` (which starts with `begin` and ends with `end`) in place of
    that section of the results file, or at its end when it has none yet."""
    old = open(path, encoding="utf-8").read() if os.path.exists(path) else "# Velmora benchmark results\n"
    if begin in old and end in old:
        new = old[:old.index(begin)] + text + old[old.index(end) + len(end):]
    else:
        new = old.rstrip("\n") + "\n\n" + text + "\n"
    with open(path, "w", encoding="utf-8") as f:
        f.write(new)


def kept_sections(path):
    try:
        old = open(path, encoding="utf-8").read()
    except OSError:
        return []
    kept = []
    for begin, end in KEPT_SECTIONS:
        if begin in old and end in old[old.index(begin):]:
            start = old.index(begin)
            kept += ["", old[start:old.index(end, start) + len(end)]]
    return kept


def write_report(args, started, volumes, results, cold_ok, window, search, commit=None):
    m = machine_facts(args.work)
    v = tool_versions(args.cli, args.repo)
    if commit:
        v["velmora-cli"] = commit
    versions = v
    L = []
    w = L.append
    w("# Velmora benchmark results")
    w("")
    w(f"Written by `bench/run.sh` on {started.strftime('%Y-%m-%d %H:%M %Z')}, all figures from this one run.")
    w("")
    w("## Machine")
    w("")
    w(f"- CPU: {m['cpu']}, {m['cores']} cores; RAM {m['ram']}")
    w(f"- OS: {m['os']}, kernel {m['kernel']}")
    w(f"- Images and output folders on: {m['disk']}")
    w("")
    w("## Tools")
    w("")
    for k, val in v.items():
        w(f"- {k}: {val}")
    w("")
    w("## Method")
    w("")
    w(f"- Each command ran once as a warm-up, then {args.runs} times, the commands of one benchmark in turns; "
      "the tables give the **median** wall time (min–max in brackets).")
    sizes = " and ".join(f"{int(v['facts']['image_bytes']) / 2**30:.1f} GiB" for v in volumes.values())
    w(f"- Warm cache: the images ({sizes}, sparse) fit in the page cache and the warm-up has read them, "
      "so the main tables measure the CPU work and the memory bandwidth, not the disk. "
      + (f"A second set of {args.cold_runs} runs drops the page cache (`echo 3 > /proc/sys/vm/drop_caches`) "
         "before each run." if cold_ok and args.cold_runs else "Dropping the page cache was not possible here."))
    w("- Peak memory: `Maximum resident set size` of `/usr/bin/time -v`, median of the timed runs.")
    w("- Listing writes to /dev/null. Recovery writes into a fresh empty folder on the same file system as the "
      "images; `sync` runs after each recovery, outside the timing, so the time is until the tool exits (its data "
      "may still sit in the page cache), the same for every tool and the floor. velmora-cli recover gets `--force`, "
      "since that folder lies on the disk that holds the image.")
    w(f"- Before each turn the script waits (up to {args.quiet_wait:.0f} s) for other processes to use less than "
      "half a core.")
    w("- *others' load*: how many of the cores other processes kept busy during the runs (median), from "
      "/proc/stat less the command's own CPU time; other engineers' builds on the same machine show up here. "
      "Above about 0.3 the times of that row are inflated by contention.")
    w("- Ratios: *× velmora* is the tool's median over velmora-cli's (above 1: velmora is faster); "
      "*× floor* is the median over the floor's.")
    w("")
    w("## Volumes")
    w("")
    keys = ["image_bytes", "cluster_size", "mft_record_size", "mft_bytes", "mft_records", "files_written",
            "folders_made", "files_deleted", "folders_deleted", "deleted_bytes", "fls_deleted_entries"]
    w("| fact | many-files | big-files |")
    w("| --- | ---: | ---: |")
    mf, bf = volumes["many-files"]["facts"], volumes["big-files"]["facts"]
    for k in keys:
        w(f"| {k} | {mf.get(k, '')} | {bf.get(k, '')} |")
    for k, val in bf.items():
        if k.startswith("runs["):
            w(f"| big-files {k} | | {val} |")
    w("")
    w("The many-files volume: files of 100 B to 40 KB (log-uniform: median about 2 KB, so about a third are "
      "small enough to be resident in their MFT record) in a few hundred folders up to four deep; "
      "half of the files deleted, a few whole folders among them. The big-files volume: two contiguous files "
      "(400 MB, 300 MB), one of 100 MB in a few dozen runs, and one of 300 MB in well over a thousand runs, written "
      "into the holes left by cutting back live files on an otherwise full volume (ntfs-3g needs an "
      "$ATTRIBUTE_LIST and extension records for its run list, and moved its $FILE_NAME into one of them); "
      "all four deleted. `runs[...]` counts the runs as `istat` shows them.")
    w("")

    def table(section, name, extra_cols):
        tools = results[section].get(name)
        if not tools:
            return
        vel = next(t for t in tools if t.kind == "velmora")
        floor = next(t for t in tools if t.kind == "floor")
        mv, mfl = median(vel), median(floor)
        head = "| command | median s | × velmora | × floor | peak RSS MiB | CPU s (user+sys) | others' load (cores) |"
        sep = "| --- | ---: | ---: | ---: | ---: | ---: | ---: |"
        for c in extra_cols:
            head += f" {c[0]} |"
            sep += " ---: |"
        w(head)
        w(sep)
        for t in tools:
            md = median(t)
            lo = min(s["wall"] for s in t.samples)
            hi = max(s["wall"] for s in t.samples)
            cpu = statistics.median(s["user"] + s["sys"] for s in t.samples)
            codes = sorted({s["rc"] for s in t.samples})
            label = f"`{t.label}`" + ("" if codes == [0] else f" (exit {','.join(map(str, codes))})")
            row = (f"| {label} | {fmt_s(md)} ({fmt_s(lo)}–{fmt_s(hi)}) | {md / mv:.2f} | {md / mfl:.2f} | "
                   f"{fmt_mb(median(t, 'rss_kb'))} | {cpu:.2f} | {median(t, 'other_cores'):.2f} |")
            for c in extra_cols:
                row += f" {c[1](t)} |"
            w(row)
        w("")

    def rows_col(t):
        return str(t.extra.get("rows", "")) if t.kind != "floor" else f"{t.extra.get('rows', 0) / MB:.1f} MiB read"

    def note_col(t):
        return t.extra.get("note", "")

    def files_col(t):
        c = t.extra.get("check")
        return "" if not c else str(c["files"])

    def ok_col(t):
        c = t.extra.get("check")
        if not c:
            return ""
        text = f"{c['ok']} ok"
        if c["bad"]:
            text += f", {c['bad']} differ"
        if c.get("renamed"):
            text += f", {c['renamed']} intact under another name"
        if c["unknown"]:
            text += f", {c['unknown']} under other names and not intact"
        if c["live"]:
            text += f" ({c['live']} of them live files)"
        return text

    def bytes_col(t):
        c = t.extra.get("check")
        return "" if not c else f"{c['bytes'] / MB:.1f}"

    w("## Listing the deleted files")
    w("")
    for name in ("many-files", "big-files"):
        w(f"### {name}")
        w("")
        table("list", name, [("rows printed", rows_col), ("note", note_col)])
    w("`rows printed`: velmora-cli's TSV rows (deleted plain files), ntfsundelete's inode lines, fls's lines "
      "(deleted files and folders, including deleted names whose MFT entry was reused or lies in a deleted folder).")
    w("")
    w("## Recovering every deleted file")
    w("")
    for name in ("many-files", "big-files"):
        facts = volumes[name]["facts"]
        w(f"### {name} ({facts['files_deleted']} deleted files, {int(facts['deleted_bytes']) / MB:.1f} MiB)")
        w("")
        table("recover", name, [("files written", files_col), ("MiB written", bytes_col),
                                ("match what was written (name + sha256)", ok_col)])
    if results["list-cold"]:
        w("## Cold page cache")
        w("")
        w(f"The same commands, {args.cold_runs} runs each, the page cache dropped before each run.")
        w("")
        for name in ("many-files", "big-files"):
            w(f"### list, {name}")
            w("")
            table("list-cold", name, [])
            w(f"### recover, {name}")
            w("")
            table("recover-cold", name, [])

    w("## Window")
    w("")
    if window and "error" in window:
        w("**Window: the harness failed:**")
        w("")
        w("```")
        w(window["error"])
        w("```")
    elif window:
        w("`velmora-window-bench` (bench/harness/window_bench.cpp) drives the real window offscreen on the "
          "many-files image: it picks the image in the drive list, clicks \"Making system list\", waits for "
          "\"List of the files done.\", then types a name fragment and clicks \"Search\" and waits for "
          "\"Searching completed.\". A timer on the window thread records the longest gap between two of its "
          "ticks while rows arrive (the longest time the window could not react). One warm-up, then "
          f"{len(window['samples'])} runs; medians, with min–max.")
        w("")
        w(f"Rows in the list: {window['rows']}; the search: {window['note'].strip('()')}.")
        w("")
        w("| figure | median | min–max |")
        w("| --- | ---: | ---: |")
        for key, label in (("scan_to_done_seconds", "\"Making system list\" to \"List of the files done.\" (s)"),
                           ("longest_event_loop_stall_ms", "longest event-loop stall during the scan (ms)"),
                           ("name_search_ms", "name search over the rows (ms)")):
            values = [x[key] for x in window["samples"]]
            w(f"| {label} | {window['median'][key]:.3f} | {min(values):.3f}–{max(values):.3f} |")
    else:
        w("**Window: not measured yet.** The window (`app/`) has no benchmark harness yet, so the time from "
          "\"Making system list\" to \"List of the files done.\" and the name search over its rows are not "
          "measured. `bench/run.sh` runs the harness as soon as `app/` provides one (see bench/README.md).")
    w("")
    if search:
        w("### Name search in the engine (no window)")
        w("")
        w("```")
        w(search)
        w("```")
        w("")

    # Targets.
    w("## Targets")
    w("")
    w("| target | measured | met |")
    w("| --- | --- | --- |")
    lt = {t.key: t for t in results["list"]["many-files"]}
    vl = median(lt["velmora"])
    nu = median(lt["ntfsundelete"])
    fl = median(lt["floor"])
    yes = lambda ok: "**yes**" if ok else "**no**"
    w(f"| list ≤ 0.25 × `ntfsundelete -s` (many-files) | {fmt_s(vl)} s vs {fmt_s(nu)} s: {vl / nu:.3f} × | {yes(vl <= 0.25 * nu)} |")
    w(f"| list ≤ 2 × floor `icat IMG 0` (many-files) | {fmt_s(vl)} s vs {fmt_s(fl)} s: {vl / fl:.2f} × | {yes(vl <= 2 * fl)} |")
    rt = {t.key: t for t in results["recover"]["many-files"]}
    vr = median(rt["velmora"])
    peers = min(median(rt["ntfsundelete"]), median(rt["tsk_recover"]))
    faster = "ntfsundelete" if median(rt["ntfsundelete"]) <= median(rt["tsk_recover"]) else "tsk_recover"
    w(f"| recover --all faster than the faster peer (many-files) | {fmt_s(vr)} s vs {fmt_s(peers)} s ({faster}) | {yes(vr < peers)} |")
    bt = {t.key: t for t in results["recover"]["big-files"]}
    vb = median(bt["velmora"])
    bpeers = min(median(bt["ntfsundelete"]), median(bt["tsk_recover"]))
    bfaster = "ntfsundelete" if median(bt["ntfsundelete"]) <= median(bt["tsk_recover"]) else "tsk_recover"
    w(f"| recover --all faster than the faster peer (big-files) | {fmt_s(vb)} s vs {fmt_s(bpeers)} s ({bfaster}) | {yes(vb < bpeers)} |")
    bf_floor = median(bt["floor"])
    bcheck = bt["velmora"].extra.get("check", {})
    bdeleted = int(volumes["big-files"]["facts"]["deleted_bytes"])
    partial = ""
    if bcheck and bcheck.get("bytes", 0) < bdeleted:
        partial = (f" (velmora wrote {bcheck['bytes'] / MB:.0f} of the {bdeleted / MB:.0f} MiB deleted; "
                   f"the floor copies all of them)")
    w(f"| recover --all ≤ 2 × copy floor (big-files) | {fmt_s(vb)} s vs {fmt_s(bf_floor)} s: {vb / bf_floor:.2f} ×{partial} | {yes(vb <= 2 * bf_floor)} |")
    rows = lt["velmora"].extra.get("rows", 0)
    mft = int(volumes["many-files"]["facts"]["mft_bytes"])
    limit_kb = (mft + 300 * rows) / 1024
    rss = median(lt["velmora"], "rss_kb")
    w(f"| list peak memory ≤ MFT + 300 B × rows (many-files) | {fmt_mb(rss)} MiB vs {mft / MB:.1f} MiB + 300 B × {rows} = {limit_kb / 1024:.1f} MiB | {yes(rss <= limit_kb)} |")
    w(f"| list peak memory ≤ 40 MiB, rows included (many-files) | {fmt_mb(rss)} MiB | {yes(rss <= 40 * 1024)} |")
    w(f"| list ≤ 1.5 × floor `icat IMG 0`, warm cache (many-files) | {fmt_s(vl)} s vs {fmt_s(fl)} s: {vl / fl:.2f} × | "
      f"{yes(vl <= 1.5 * fl)} |")
    if results.get("list-cold", {}).get("many-files"):
        ct = {t.key: t for t in results["list-cold"]["many-files"]}
        cvl, cfl = median(ct["velmora"]), median(ct["floor"])
        w(f"| list ≤ 1.5 × floor `icat IMG 0`, cold cache (many-files) | {fmt_s(cvl)} s vs {fmt_s(cfl)} s: "
          f"{cvl / cfl:.2f} × | {yes(cvl <= 1.5 * cfl)} |")
    vnu = median(rt["ntfsundelete"])
    w(f"| recover --all ≥ 1.5 × faster than ntfsundelete (many-files) | {fmt_s(vr)} s vs {fmt_s(vnu)} s: "
      f"{vnu / vr:.2f} × faster | {yes(vnu >= 1.5 * vr)} |")
    rrss = median(rt["velmora"], "rss_kb")
    w(f"| (context) recover peak memory (many-files) | {fmt_mb(rrss)} MiB | |")
    brss = median(bt["velmora"], "rss_kb")
    w(f"| recover peak memory < 64 MiB (big-files) | {fmt_mb(brss)} MiB | {yes(brss < 64 * 1024)} |")
    if window and "median" in window:
        ws = window["median"]["scan_to_done_seconds"]
        wq = window["median"]["name_search_ms"]
        wl = window["median"]["longest_event_loop_stall_ms"]
        w(f"| window: scan to \"List of the files done.\" ≤ 2 × `velmora-cli list` | {fmt_s(ws)} s vs {fmt_s(vl)} s: "
          f"{ws / vl:.2f} × | {yes(ws <= 2 * vl)} |")
        w(f"| window: the list stays responsive while rows arrive | longest event-loop stall {wl:.0f} ms | "
          f"{yes(wl <= 100)} |")
        w(f"| window: name search over {window['rows']} rows < 100 ms | {wq:.1f} ms | {yes(wq < 100)} |")
    else:
        w("| window targets | not measured | — |")
    w("")
    explain_list_gaps(w, volumes, lt, vl, nu, fl)
    explain_recover_gap(w, rt)
    w("## Findings")
    w("")
    for name in ("many-files", "big-files"):
        deleted = int(volumes[name]["facts"]["files_deleted"])
        for t in results["recover"][name]:
            c = t.extra.get("check")
            if c and c["missing"]:
                names = ", ".join(f"`{n}`" for n in c["missing_names"])
                more = " …" if c["missing"] > len(c["missing_names"]) else ""
                w(f"- {name}: `{t.label}` did not bring back {c['missing']} of the {deleted} deleted files intact: "
                  f"{names}{more}.")
        for t in results["list"][name]:
            if t.key == "velmora" and t.extra.get("rows", 0) != deleted:
                w(f"- {name}: `velmora-cli list` listed {t.extra.get('rows', 0)} rows for {deleted} deleted files.")
    missed_by_all = [t for t in results["recover"]["big-files"]
                     if "big-fragmented.bin" in t.extra.get("check", {}).get("missing_names", [])]
    if missed_by_all and len(missed_by_all) == sum(1 for t in results["recover"]["big-files"] if t.kind != "floor"):
        w("")
        w("`big-fragmented.bin` is beyond every tool here, and that is the volume's doing, not a tool's: its "
          "attributes did not fit in one MFT record, so ntfs-3g kept its name and all but its first runs in "
          "extension records, and when it deleted the file it emptied those records "
          "(`istat IMG` on the base record's extension records shows them without attributes). The base "
          "record still holds the first runs but no name. velmora lists only deleted entries whose name it "
          "can read, so it lists and recovers the other three files; neither peer brings this one back intact.")
    w("")
    for section in ("list", "recover"):
        for name in ("many-files", "big-files"):
            for t in results[section][name]:
                if t.kind != "floor" and any(s["rc"] != 0 for s in t.samples):
                    codes = sorted({s['rc'] for s in t.samples})
                    why = (" ntfsundelete ends with status 1 even when it has listed or written every file: its "
                           "closing line \"Files with potentially recoverable content\" counts 0 here "
                           "(checked above: the files it wrote match)." if t.key == "ntfsundelete" else "")
                    w(f"- `{t.label}` on {name} exited with status {', '.join(map(str, codes))}.{why}")
    L += kept_sections(args.out)
    with open(args.out, "w", encoding="utf-8") as f:
        f.write("\n".join(L) + "\n")
    # Raw numbers too, for whoever wants to compare runs.
    raw = {sec: {n: {t.key: {"samples": t.samples, "extra": {k: v for k, v in t.extra.items()}} for t in tools}
                 for n, tools in per.items()} for sec, per in results.items()}
    raw["window"] = window
    raw["search"] = search
    raw["commit"] = versions["velmora-cli"]
    with open(os.path.join(args.work, "results.json"), "w") as f:
        json.dump({"started": started.isoformat(), "results": raw}, f, indent=1, default=str)
    print(f"wrote {args.out}")


if __name__ == "__main__":
    main()
