#!/usr/bin/env bash
# Kills a program that saves connection files, an INI file and the event log with Velmora's save code
# (bench/drill_save) with SIGKILL at a random moment, ITERATIONS times. After each kill no file may be
# truncated or half-written; the one staging file a killed save may leave must be gone after the next save.
#   scripts/drills/kill-during-save.sh [ITERATIONS] [BUILD_DIR] [DIR]
# DIR (default: a new temporary folder) is where the files are written: point it at another file system to
# drill that one. VELMORA_DRILL_STAGING=1 drills the way of file systems without unnamed files on any.
set -u

iterations=${1:-1000}
build=${2:-$(dirname "$0")/../../build}
drill=$(realpath "$build/bench/drill_save")
if [ -n "${3:-}" ]; then
    dir=$3
    mkdir -p "$dir"
else
    dir=$(mktemp -d)
    trap 'rm -rf "$dir"' EXIT
fi

bad=0
staged=0
leftover=0
rounds=0
for i in $(seq "$iterations"); do
    # The log holds this run's rounds only, so it also tells how far the run got.
    rm -f "$dir/drill.log"
    "$drill" save "$dir" &
    pid=$!
    # 10–89 ms: past the start-up (~10 ms) and into the saving, at a different point each time.
    sleep "0.0$((RANDOM % 80 + 10))"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    [ -f "$dir/drill.log" ] && rounds=$((rounds + $(grep -c ';round ' "$dir/drill.log")))
    report=$("$drill" check "$dir")
    bad=$((bad + $(echo -n "$report" | grep -vc 'left behind')))
    staged=$((staged + $(echo -n "$report" | grep -c 'left behind')))
    [ -n "$report" ] && echo "after kill $i: $report" | grep -v 'left behind'
    # The next save of the same files must take up what the kill left.
    "$drill" once "$dir"
    if ! report=$("$drill" check "$dir"); then
        echo "after the save that followed kill $i:"
        echo "$report"
        bad=$((bad + $(echo "$report" | grep -vc 'left behind')))
        leftover=$((leftover + $(echo "$report" | grep -c 'left behind')))
        find "$dir" -mindepth 1 -maxdepth 1 ! -name '*.rdp' ! -name 'drill.ini' ! -name 'drill.log' -delete
    fi
done
echo "kills: $iterations, rounds saved before the kills: $rounds, half-written or unreadable files: $bad"
echo "staging files right after a kill: $staged, still there after the next save: $leftover"
echo "folder: $dir ($(stat -f -c %T "$dir"))"
[ "$bad" -eq 0 ] && [ "$leftover" -eq 0 ]
