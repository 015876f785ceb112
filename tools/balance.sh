#!/usr/bin/env bash
# The balance report: thousands of seeded single rounds per opponent rank and plays of
# levels 1 to 30 per kind of player (novice, average, expert), in parallel, summed into
# OUT/report.md and drawn into OUT/chart.png (gnuplot).
#
#   tools/balance.sh [OUT]        OUT defaults to bench/results/balance
#
# Environment (defaults in brackets):
#   BUILD        the release build [build/release]
#   CONTENT      the authored tables to measure [data]
#   JOBS         processes at once [the cores: nproc]
#   RANKS        opponent ranks of the single rounds [1 3 5 8 12 16 20 25 30 35 50 80 150 300 500]
#   ROUNDS       rounds per rank and player [1000]
#   LEVELS       the last level played [30]
#   LEVEL_PLAYS  plays per level for average, and for novice at level 1 and expert at the
#                last level, the levels their goals name [1000]
#   MODEL_PLAYS  plays per level for novice and expert elsewhere [250]
#   CAMPAIGNS    campaigns per player that make the levels' starting progress [6]
#   MODELS       the kinds of player [novice average expert]
#   BEFORE       a results folder of an earlier run (OUT/results), shown beside this one
#
# Each level play starts from the saved progress (board, coins, level) that a campaign of
# the same kind of player had when it entered that level, so the armies are the ones a
# player of that kind brings.
set -euo pipefail

out=${1:-bench/results/balance}
build=${BUILD:-build/release}
content=${CONTENT:-data}
cores=$(nproc)
jobs=${JOBS:-$cores}
ranks=${RANKS:-"1 3 5 8 12 16 20 25 30 35 50 80 150 300 500"}
rounds=${ROUNDS:-1000}
last=${LEVELS:-30}
levelPlays=${LEVEL_PLAYS:-1000}
modelPlays=${MODEL_PLAYS:-250}
campaigns=${CAMPAIGNS:-6}
models=${MODELS:-"novice average expert"}
bin="$build/pawnfall_balance"
# Plays per job: small enough that the last jobs to finish leave no core idle for long,
# large enough that a process start (about 0.05 s) is a small part of a job.
chunk=100
roundChunk=250

if [ ! -x "$bin" ]; then
  echo "balance: $bin is not built (cmake --build --preset release)" >&2
  exit 1
fi
start=$(date +%s)
rm -rf "$out/results" "$out/work"
mkdir -p "$out/results" "$out/work/armies"
work=$(cd "$out/work" && pwd)
res=$(cd "$out/results" && pwd)

run_jobs() {
  # One job a line: the arguments of one pawnfall_balance call.
  xargs -P "$jobs" -L 1 "$bin" --content "$content" <"$1"
}

# Phase one: the campaigns, which make the levels' starting progress.
list="$work/phase1.txt"
: >"$list"
for m in $models; do
  for c in $(seq 1 "$campaigns"); do
    echo "campaign $m $c $last $work/armies $work/campaign-$m-$c" >>"$list"
  done
done
run_jobs "$list" >"$work/campaigns.log"

# Phase two: the levels, the costliest first (later levels and weaker players take more
# game time), then the single rounds, short jobs that fill the cores at the end.
list="$work/phase2.txt"
: >"$list"
for level in $(seq "$last" -1 1); do
  for m in $models; do
    plays=$modelPlays
    if [ "$m" = average ] || { [ "$m" = novice ] && [ "$level" = 1 ]; } ||
       { [ "$m" = expert ] && [ "$level" = "$last" ]; }; then
      plays=$levelPlays
    fi
    for first in $(seq 0 "$chunk" $((plays - 1))); do
      n=$((plays - first < chunk ? plays - first : chunk))
      echo "levels $m $level $n $((1000 * level + 1)) $work/armies $work/play-$m-$level-$first" \
        "$res/levels-$m-$level-$first.jsonl --first $first" >>"$list"
    done
  done
done
for m in $models; do
  for r in $ranks; do
    left=$rounds k=0
    while [ "$left" -gt 0 ]; do
      n=$((left < roundChunk ? left : roundChunk))
      echo "rounds $m $r $n $((1000 * r + k + 1)) $res/rounds-$m-$r-$k.jsonl" >>"$list"
      left=$((left - n)) k=$((k + 1))
    done
  done
done
run_jobs "$list"

before=()
if [ -n "${BEFORE:-}" ]; then before=(--before "$BEFORE"); fi
"$bin" report "$res" "$out" "${before[@]}" >/dev/null
end=$(date +%s)
{
  echo
  echo "## This run"
  echo
  echo "$((end - start)) s of wall time on $jobs processes ($cores cores), tables from \`$content\`;"
  echo "$rounds rounds per rank and player, $levelPlays plays per level for average"
  echo "($modelPlays for novice and expert, $levelPlays at the levels their goals name), $campaigns campaigns per player."
  cat "$work/campaigns.log" | sed 's/^/    /'
} >>"$out/report.md"
rm -rf "$work"
if command -v gnuplot >/dev/null; then
  (cd "$out" && gnuplot chart.gp)
  echo "balance: $out/report.md, $out/chart.png ($((end - start)) s)"
else
  echo "balance: $out/report.md ($((end - start)) s); gnuplot is missing for the chart (tools/install-deps.sh)" >&2
fi
