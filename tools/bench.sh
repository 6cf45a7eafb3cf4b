#!/usr/bin/env bash
# Runs the benchmark pairs of bench/pairs.txt in the native-release build and prints one
# table: for each pair, ours / baseline (the ratio of the medians over the passes, and the
# range of the ratios pass by pass) with the pair's bar beside it. The passes of all
# selected benchmarks run interleaved in random order, so that both sides of a pair see
# the same machine.
#
#   tools/bench.sh [options] [FILTER]
#     FILTER              a regular expression (Python syntax) that picks the pairs whose
#                         line in bench/pairs.txt it matches, e.g. tools/bench.sh 'Sort|Distinct'
#     -r, --repetitions N passes over each benchmark (default 5)
#     --min-time S        the least time of one pass, in seconds (default: the programs' own)
#     --cpu               compare CPU time (default: real time, which also counts the child
#                         processes of baselines such as unzip)
#     --warm-heap         keep freed memory in the process (glibc's trim and mmap thresholds
#                         raised): no pass pays again for page faults of memory that glibc
#                         handed back to the kernel after an earlier pass. The default runs
#                         the programs as they are.
#     --json FILE         keep the programs' raw results (JSON, one object per program)
#     --list              print the pairs and the rows they name; run nothing
#     --no-build          use the programs as they are in build/native-release
#
# The figures depend on the machine's load: on a shared machine they are provisional.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tools/script-common.sh"

repetitions=5 min_time= time_kind=real_time warm_heap=0 json_out= list=0 build=1 filter=
while (($#)); do
    case $1 in
        -r|--repetitions) repetitions=${2:?}; shift ;;
        --min-time) min_time=${2:?}; shift ;;
        --cpu) time_kind=cpu_time ;;
        --warm-heap) warm_heap=1 ;;
        --json) json_out=${2:?}; shift ;;
        --list) list=1 ;;
        --no-build) build=0 ;;
        -h|--help) qm_usage; exit 0 ;;
        --) shift; filter=${1:-$filter}; break ;;
        -*) qm_refuse bench "unknown option $1" ;;
        *) [[ -z $filter ]] || qm_refuse bench "one FILTER only"; filter=$1 ;;
    esac
    shift
done
cd "$root"

# The benchmark programs: the targets that bench/CMakeLists.txt makes with qm_benchmarks().
mapfile -t targets < <(sed -n 's/^[[:space:]]*qm_benchmarks(\([A-Za-z0-9_]*\).*/\1/p' bench/CMakeLists.txt)
((${#targets[@]})) || { echo "bench.sh: no qm_benchmarks() target in bench/CMakeLists.txt" >&2; exit 2; }
build_dir=build/native-release
if ((build)); then
    [[ -f $build_dir/build.ninja ]] || cmake --preset native-release >&2
    cmake --build --preset native-release --target "${targets[@]}" -- -j3 >&2
fi
programs=()
for t in "${targets[@]}"; do
    p=$build_dir/bench/$t
    [[ -x $p ]] || { echo "bench.sh: $p is not built (run without --no-build)" >&2; exit 2; }
    programs+=("$p")
done

export BENCH_REPETITIONS=$repetitions BENCH_MIN_TIME=$min_time BENCH_TIME=$time_kind \
    BENCH_WARM_HEAP=$warm_heap BENCH_JSON=$json_out BENCH_LIST=$list BENCH_FILTER=$filter
exec /usr/bin/python3 - bench/pairs.txt "${programs[@]}" <<'PY'
import json, os, re, statistics, subprocess, sys, tempfile, time

pairs_file, programs = sys.argv[1], sys.argv[2:]
env = os.environ
repetitions = int(env["BENCH_REPETITIONS"])
time_kind = env["BENCH_TIME"]

def fail(message):
    print("bench.sh: " + message, file=sys.stderr)
    sys.exit(2)

# ---- the pairs ----
pairs = []
with open(pairs_file, encoding="utf-8") as f:
    for number, line in enumerate(f, 1):
        line = line.rstrip("\n")
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        fields = line.split("|", 3)
        if len(fields) != 4:
            fail(f"{pairs_file}:{number}: expected ours|baseline|bar|what")
        ours, base, bar, what = (x.strip() for x in fields)
        if bar != "-":
            try:
                float(bar)
            except ValueError:
                fail(f"{pairs_file}:{number}: the bar {bar!r} is no number nor -")
        pairs.append(dict(ours=ours, base=base, bar=bar, what=what, line=line, number=number))
if env["BENCH_FILTER"]:
    wanted = re.compile(env["BENCH_FILTER"])
    pairs = [p for p in pairs if wanted.search(p["line"])]
    if not pairs:
        fail(f"no pair of {pairs_file} matches {env['BENCH_FILTER']!r}")

# ---- which row of which program each name stands for ----
rows = {}  # row name -> program
for program in programs:
    listed = subprocess.run([program, "--benchmark_list_tests=true"], capture_output=True,
                            text=True, check=True).stdout.split()
    for row in listed:
        rows.setdefault(row, program)

def resolve(name, pair):
    if name == "-":  # a report-only row has no baseline
        return None
    if name in rows:
        return name
    try:
        found = [r for r in rows if re.match(name, r)]
    except re.error as e:
        fail(f"{pairs_file}:{pair['number']}: {name!r} is no regular expression ({e})")
    if len(found) != 1:
        what = "no row" if not found else f"{len(found)} rows ({', '.join(found[:4])}…)"
        fail(f"{pairs_file}:{pair['number']}: {name!r} names {what}")
    return found[0]

for p in pairs:
    p["ours_row"], p["base_row"] = resolve(p["ours"], p), resolve(p["base"], p)

if env["BENCH_LIST"] == "1":
    for p in pairs:
        print(f"{p['ours_row']} / {p['base_row'] or '-'}  bar {p['bar']}  ({p['what']})")
    sys.exit(0)

# ---- one run per program, every selected row, passes interleaved ----
times = {}  # row -> {pass index: time in ms}
raw = {}
unit_ms = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
child_env = dict(env)
if env["BENCH_WARM_HEAP"] == "1":
    child_env["GLIBC_TUNABLES"] = ("glibc.malloc.trim_threshold=17179869184:"
                                   "glibc.malloc.mmap_threshold=33554432")
started = time.time()
for program in programs:
    selected = sorted({p[k] for p in pairs for k in ("ours_row", "base_row")
                       if p[k] is not None and rows[p[k]] == program})
    if not selected:
        continue
    regex = "^(" + "|".join(re.sub(r"([][\\.^$|?*+(){}])", r"\\\1", r) for r in selected) + ")$"
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        command = [program, "--benchmark_filter=" + regex,
                   f"--benchmark_repetitions={repetitions}",
                   "--benchmark_enable_random_interleaving=true",
                   "--benchmark_display_aggregates_only=true",
                   "--benchmark_out=" + out.name, "--benchmark_out_format=json"]
        if env["BENCH_MIN_TIME"]:
            command.append("--benchmark_min_time=" + env["BENCH_MIN_TIME"])
        print("$ " + " ".join(command[:1] + [c if " " not in c else repr(c) for c in command[1:]]),
              file=sys.stderr)
        # The programs' own report goes to the terminal as progress; the table reads the file.
        status = subprocess.run(command, stdout=sys.stderr, env=child_env).returncode
        if status != 0:
            fail(f"{program} ended with status {status}")
        with open(out.name, encoding="utf-8") as f:
            result = json.load(f)
    raw[program] = result
    for b in result["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        if b.get("error_occurred"):
            print(f"bench.sh: {b['run_name']}: {b.get('error_message', 'error')}", file=sys.stderr)
            continue
        times.setdefault(b["run_name"], {})[b.get("repetition_index", 0)] = \
            b[time_kind] * unit_ms[b["time_unit"]]
if env["BENCH_JSON"]:
    with open(env["BENCH_JSON"], "w", encoding="utf-8") as f:
        json.dump(raw, f, indent=1, ensure_ascii=False)

# ---- the table ----
def ms(x):
    for scale, unit in ((1e3, "s"), (1.0, "ms"), (1e-3, "us"), (1e-6, "ns")):
        if x >= scale or unit == "ns":
            v = x / scale
            return (f"{v:.3g}" if v < 100 else f"{v:.0f}") + " " + unit

table = []
for p in pairs:
    o = times.get(p["ours_row"], {})
    if p["base_row"] is None:
        if not o:
            table.append([p["ours_row"], "-", "-", "-", "no result", "", "-", "", p["what"]])
        else:
            table.append([p["ours_row"], "-", ms(statistics.median(o.values())), "-", "-",
                          f"{ms(min(o.values()))}–{ms(max(o.values()))}", "-", "", p["what"]])
        continue
    b = times.get(p["base_row"], {})
    common = sorted(set(o) & set(b))
    if not common:
        table.append([p["ours_row"], p["base_row"], "-", "-", "no result", "", p["bar"], "", p["what"]])
        continue
    per_pass = [o[i] / b[i] for i in common]
    ratio = statistics.median(o.values()) / statistics.median(b.values())
    verdict = ""
    if p["bar"] != "-":
        bar = float(p["bar"])
        verdict = ("met" if max(per_pass) <= bar else "met (not every pass)") if ratio <= bar else "MISSED"
    table.append([p["ours_row"], p["base_row"], ms(statistics.median(o.values())),
                  ms(statistics.median(b.values())), f"{ratio:.2f}x",
                  f"{min(per_pass):.2f}–{max(per_pass):.2f}", p["bar"] if p["bar"] == "-" else p["bar"] + "x",
                  verdict, p["what"]])

header = ["ours", "baseline", "ours", "baseline", "ratio", "passes", "bar", "", "what it measures"]
widths = [max(len(str(r[i])) for r in table + [header]) for i in range(len(header) - 1)]
load = open("/proc/loadavg").read().split()[:3] if os.path.exists("/proc/loadavg") else ["?"] * 3
head = subprocess.run(["git", "rev-parse", "--short", "HEAD"], capture_output=True, text=True).stdout.strip()
print(f"# {time.strftime('%Y-%m-%d %H:%M')}, git {head or '?'}, {repetitions} passes, "
      f"{time_kind.replace('_', ' ')}, medians{', warm heap' if env['BENCH_WARM_HEAP'] == '1' else ''}; "
      f"load {' '.join(load)}; {time.time() - started:.0f} s")
aligned = lambda r: "  ".join(str(c).rjust(w) if 2 <= i <= 6 else str(c).ljust(w)
                              for i, (c, w) in enumerate(zip(r, widths))) + "  " + r[-1]
print(aligned(header))
for r in table:
    print(aligned(r))
PY
