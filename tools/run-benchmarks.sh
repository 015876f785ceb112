#!/usr/bin/env bash
# Runs every benchmark binary of a build and prints the medians.
set -euo pipefail
build=${1:-build/release}
status=0
for b in $(find "$build/bench" -maxdepth 2 -type f -name 'bench_*' -perm -u+x | sort); do
  echo "== $(basename "$b")"
  "$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
       --benchmark_out_format=json --benchmark_out="$build/$(basename "$b").json" || status=1
done
exit $status
