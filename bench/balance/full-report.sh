#!/usr/bin/env bash
# The balance report at full size, timed: 1,000 rounds per rank and player, 1,000 plays of
# every level 1 to 30 for every kind of player. Goal: at most 10 minutes of wall time on
# the machine's cores (one process each). The machine's load before and after is printed
# beside the time, as other work on the machine slows the run.
#
#   bench/balance/full-report.sh [BUILD]     BUILD defaults to build/release
#
# The report goes to a scratch folder (OUT to keep it); JOBS and the sizes of
# tools/balance.sh may be set to time a smaller run.
set -euo pipefail
build=${1:-build/release}
out=${OUT:-$(mktemp -d /tmp/pawnfall-bench-balance-XXXXXX)}
export BUILD=$build
export JOBS=${JOBS:-$(nproc)}
export ROUNDS=${ROUNDS:-1000}
export LEVEL_PLAYS=${LEVEL_PLAYS:-1000}
export MODEL_PLAYS=${MODEL_PLAYS:-1000}
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
start=$(date +%s)
# The processor time of every job as well: unlike the wall time it does not grow with the
# others' load, and divided by the processes it is the wall time on a machine left to the run.
/usr/bin/time -o "$out/cpu.txt" -f '%U %S' tools/balance.sh "$out" >/dev/null
cpu=$(tail -n 1 "$out/cpu.txt")
end=$(date +%s)
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
seconds=$((end - start))
plays=$(cat "$out"/results/levels-*.jsonl 2>/dev/null | wc -l)
rounds=$(cat "$out"/results/rounds-*.jsonl 2>/dev/null | wc -l)
printf 'balance report: %d s wall on %s processes (%s cores); %s level plays, %s single rounds;\n' \
  "$seconds" "$JOBS" "$(nproc)" "$plays" "$rounds"
verdict='a smaller run than the full report: no verdict'
if [ "$ROUNDS" = 1000 ] && [ "$LEVEL_PLAYS" = 1000 ] && [ "$MODEL_PLAYS" = 1000 ] && [ "${LEVELS:-30}" = 30 ] &&
   [ -z "${RANKS:-}" ] && [ -z "${MODELS:-}" ]; then
  verdict="goal at most 600 s: $([ "$seconds" -le 600 ] && echo met || echo 'not met')"
fi
printf '  load average before %s, after %s; %s\n' "$load_before" "$load_after" "$verdict"
read -r user sys <<<"$cpu"
awk -v u="$user" -v s="$sys" -v j="$JOBS" \
  'BEGIN { printf "  processor time %.0f s (user %.0f, system %.0f): %.0f s on %d processes left to the run\n", u + s, u, s, (u + s) / j, j }'

if [ -z "${OUT:-}" ]; then rm -rf "$out"; fi
