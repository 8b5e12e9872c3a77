# shellcheck shell=bash
# Sanitizer settings for the tests and fuzz targets of the sanitizer build (VELMORA_SANITIZE=ON): source it.
sanitizer_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

asan=(
    # Leaks are errors, but see lsan.supp for the libraries whose caches live until exit.
    detect_leaks=1
    # Report every error with its whole stack; the first error ends the process.
    halt_on_error=1
    # Symbolize from the build's debug information.
    symbolize=1
)
ubsan=(
    print_stacktrace=1
    halt_on_error=1
    suppressions="$sanitizer_dir/ubsan.supp"
)
lsan=(
    suppressions="$sanitizer_dir/lsan.supp"
    print_suppressions=0
)
# Options already in the environment come last, so they win (a long fuzz run may want a smaller quarantine).
ASAN_OPTIONS=$(IFS=:; echo "${asan[*]}")${ASAN_OPTIONS:+:$ASAN_OPTIONS}
UBSAN_OPTIONS=$(IFS=:; echo "${ubsan[*]}")${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}
LSAN_OPTIONS=$(IFS=:; echo "${lsan[*]}")${LSAN_OPTIONS:+:$LSAN_OPTIONS}
export ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS
unset asan ubsan lsan sanitizer_dir
