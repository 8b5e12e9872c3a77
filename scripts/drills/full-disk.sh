#!/usr/bin/env bash
# Every command that writes (connection save, rename, add, duplicate, folder commands, import, export,
# settings, log) on a full tmpfs and on a read-only one: a message naming the file, nothing lost, nothing
# half-written. Takes about a second; needs the right to mount (root) and says "skipped" without it.
#   scripts/drills/full-disk.sh [BUILD_DIR]
set -u
build=${1:-$(dirname "$0")/../../build}
"$build/bench/drill_fulldisk"
rc=$?
# 77: not allowed to mount here; the drill did not run, which is not a failure.
[ "$rc" -eq 77 ] && exit 0
exit "$rc"
