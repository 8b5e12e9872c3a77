#!/usr/bin/env bash
# The test server is killed mid-session TIMES times (default 100) under one client: one Disconnected event
# with a reason per kill, no crash, and the process's memory, threads and descriptors before and after.
#   scripts/drills/server-kill.sh [TIMES] [BUILD_DIR]
# Needs Xvfb and freerdp-shadow-cli (as the session tests do).
set -eu
build=${2:-$(dirname "$0")/../../build}
exec "$build/bench/drill_sessions" serverkill "${1:-100}" 2> >(grep -v '^\[' >&2)
