#!/usr/bin/env bash
# SESSIONS sessions (default 10) connect and disconnect ROUNDS times (default 20) in one process: every
# round must come up and end, and memory, threads and descriptors must come back to what they were.
#   scripts/drills/session-cycles.sh [SESSIONS] [ROUNDS] [BUILD_DIR]
# Needs Xvfb and freerdp-shadow-cli (as the session tests do).
set -eu
build=${3:-$(dirname "$0")/../../build}
exec "$build/bench/drill_sessions" cycles "${1:-10}" "${2:-20}" 2> >(grep -v '^\[' >&2)
