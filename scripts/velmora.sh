#!/usr/bin/env bash
# Sets up a Debian 12 machine for Velmora, builds it, and runs it or its tests.
#   scripts/velmora.sh run             install what is missing, build, start Velmora
#   scripts/velmora.sh test            install what is missing, build, check formatting, run every test; then
#                                      the same again in a second build under AddressSanitizer and
#                                      UndefinedBehaviorSanitizer, and each fuzz target for 30 seconds
#   scripts/velmora.sh sanitize [S]    only the second build: every test under the sanitizers, then each fuzz
#                                      target for S seconds (60)
#   scripts/velmora.sh demo            install what is missing, build, start Velmora with a session to a local
#                                      test server (for a first look without a server of one's own)
# Both are idempotent. As root they call apt-get directly, otherwise through sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev libx11-dev
    freerdp2-dev freerdp2-x11 qtkeychain-qt6-dev
    clang-format
)
# What the session tests run: a display, a remote desktop server on it, X clients to paint and listen, and
# xrdp with a terminal session for a real logon and the clipboard; a D-Bus session and a secret service of
# the tests' own for the keyring; the desktop's tools that judge an installation.
test_packages=(
    xvfb freerdp2-shadow-x11 winpr-utils x11-xserver-utils x11-utils procps
    xrdp xorgxrdp xclip xterm fuse
    dbus gnome-keyring
    xdg-utils shared-mime-info desktop-file-utils file
)
# The sanitizer build and the fuzz targets: clang with its sanitizer runtimes, llvm-symbolizer for the reports,
# and lld, which links the sanitized test programs in a fraction of the time.
test_packages+=(clang libclang-rt-14-dev llvm lld)

install_missing() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build
}

# Prints how long the stage named took, so that a slow stage shows in the run's log.
timed() {
    local stage=$1 start=$SECONDS status=0
    shift
    "$@" || status=$?
    echo "== $stage: $((SECONDS - start)) s$([ $status -eq 0 ] || echo " (failed)")"
    return $status
}

# A clang build with AddressSanitizer and UndefinedBehaviorSanitizer, which also holds the fuzz targets: every
# test runs in it again, the real sessions included, then each fuzz target for SECONDS. VELMORA_SANITIZERS=0
# leaves the stage out of a local run.
sanitized_test() {
    local seconds=${1:-20}
    [ "${VELMORA_SANITIZERS:-1}" != 0 ] || return 0
    CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON \
        -DVELMORA_BUILD_BENCH=OFF >/dev/null
    timed "sanitizer build" cmake --build build-asan
    # Every report goes to a file, so that a test which passes when run again (the session tests may) still
    # fails the stage when its first run had one; the reports are shown at the end of the stage.
    local reports=$PWD/build-asan/sanitizer-reports status=0
    rm -rf "$reports"
    mkdir -p "$reports"
    (
        # shellcheck source-path=SCRIPTDIR source=sanitizers/environment.sh
        source scripts/sanitizers/environment.sh
        ASAN_OPTIONS+=":log_path=$reports/asan" UBSAN_OPTIONS+=":log_path=$reports/ubsan"
        timed "tests under the sanitizers" ctest --test-dir build-asan --output-on-failure --timeout 600 \
            --repeat until-pass:2
    ) || status=$?
    local found=()
    mapfile -t found < <(grep -lE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$reports"/* 2>/dev/null || true)
    if [ ${#found[@]} -gt 0 ]; then
        echo "Sanitizer reports (a test that passed when run again included):" >&2
        cat "${found[@]}" >&2
        status=1
    fi
    [ $status -eq 0 ] || return $status
    timed "fuzzing" env VELMORA_FUZZ_BUILD=build-asan bash scripts/fuzz "$seconds"
}

check_format() {
    local files
    mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests bench fuzz dist -name '*.cpp' -o -name '*.h')
    [ ${#files[@]} -eq 0 ] || clang-format --dry-run --Werror "${files[@]}"
}

case "${1:-}" in
run)
    shift
    install_missing "${packages[@]}"
    build
    exec build/src/velmora "$@"
    ;;
demo)
    install_missing "${packages[@]}" xvfb freerdp2-shadow-x11 xterm x11-apps python3
    build
    exec bash scripts/demo.sh build/src/velmora
    ;;
test)
    install_missing "${packages[@]}" "${test_packages[@]}"
    check_format
    timed build build
    # The session tests drive real servers whose timing the machine's load can upset; a test that fails
    # twice in a row fails the run.
    timed tests ctest --test-dir build --output-on-failure --timeout 600 --repeat until-pass:2
    sanitized_test 30
    ;;
sanitize)
    install_missing "${packages[@]}" "${test_packages[@]}"
    sanitized_test "${2:-60}"
    ;;
*)
    echo "usage: $0 run | test | sanitize [SECONDS] | demo" >&2
    exit 2
    ;;
esac
