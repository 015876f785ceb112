#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build (listed in <build>/fuzz/targets.txt), at most
# FUZZ_JOBS at once, each for FUZZ_SECONDS. Corpora grow in <build>/fuzz/corpus/<target> and
# are kept between runs; findings land in <build>/fuzz/findings/, logs in <build>/fuzz/logs/.
# Prints each target's executions and fails when any target found something. FUZZ_ONLY, a
# space-separated list of target names, runs those alone.
#   tools/run-fuzz.sh [build/fuzz]          FUZZ_SECONDS=600 FUZZ_JOBS=3 by default
set -euo pipefail
build=${1:-build/fuzz}
seconds=${FUZZ_SECONDS:-600}
jobs=${FUZZ_JOBS:-3}
only=${FUZZ_ONLY:-}
list="$build/fuzz/targets.txt"
[ -f "$list" ] || { echo "run-fuzz: no $list; build the fuzz preset first" >&2; exit 1; }
out="$build/fuzz"
mkdir -p "$out/corpus" "$out/findings" "$out/logs"

# Deeply nested inputs, at and past the nesting limit and far beyond it.
deep="$out/seeds/deep"
mkdir -p "$deep"
nest() { # depth open close
  local s=""
  printf -v s '%*s' "$1" ''
  printf '%s%s' "${s// /$2}" "${s// /$3}"
}
for d in 63 64 65 200 4000; do
  nest $d '[' ']' >"$deep/arrays-$d.json"
  { printf '{"about": '; nest $d '[' ']'; printf '}'; } >"$deep/member-arrays-$d.json"
done
for d in 64 65 1000; do
  { nest $d '{"a":' '' ; printf '1'; nest $d '' '}'; } >"$deep/objects-$d.json"
done

run() { # name binary dict seeds
  local name=$1 bin=$2 dict=$3 seeds=$4 args=()
  mkdir -p "$out/corpus/$name"
  [ -n "$dict" ] && args+=("-dict=$dict")
  IFS=',' read -r -a dirs <<<"$seeds"
  "$bin" -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/findings/$name-" "${args[@]}" "$out/corpus/$name" "${dirs[@]}" \
    >"$out/logs/$name.log" 2>&1
}

pids=() names=()
status=0
while IFS='|' read -r name bin dict seeds; do
  [ -n "$name" ] || continue
  if [ -n "$only" ] && [[ " $only " != *" $name "* ]]; then continue; fi
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  echo "run-fuzz: $name for ${seconds}s"
  run "$name" "$bin" "$dict" "$seeds" &
  pids+=($!) names+=("$name")
done <"$list"

for i in "${!pids[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then result=ok; else result=FAILED; status=1; fi
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/logs/$name.log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$out/logs/$name.log" | tail -1)
  echo "run-fuzz: $name: $result, ${execs:-?} executions (${rate:-?}/s), log $out/logs/$name.log"
done
exit $status
