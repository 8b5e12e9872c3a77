#!/usr/bin/env bash
# Installs the built tree into a temporary prefix and checks it as the desktop sees it: the entry is valid,
# .rdp files are application/x-rdp and open with Velmora, the icons are there, and the installed program keeps
# its files in the per-user data folder, not in the prefix.
#   tst_install.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null && wait "$program_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for program in velmora velmora-cli; do
    [ -x "$prefix/bin/$program" ] || fail "$program is not installed"
done
for size in 16 22 24 32 48 64 128 256; do
    file "$prefix/share/icons/hicolor/${size}x${size}/apps/velmora.png" | grep -q "PNG image data, $size x $size" ||
        fail "no ${size}x${size} icon"
done
[ -s "$prefix/share/icons/hicolor/scalable/apps/velmora.svg" ] || fail "no scalable icon"

entry=$prefix/share/applications/velmora.desktop
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
grep -qx "Exec=$prefix/bin/velmora %f" "$entry" || fail "the entry does not start the installed program: $(grep Exec "$entry")"
# A prefix with blanks is quoted as the entry's rules want it.
spaced="$work/my prefix"
cmake --install "$build" --prefix "$spaced" >/dev/null
desktop-file-validate "$spaced/share/applications/velmora.desktop" || fail "the entry for \"$spaced\" is not valid"
grep -qx "Exec=\"$spaced/bin/velmora\" %f" "$spaced/share/applications/velmora.desktop" ||
    fail "the entry for \"$spaced\" is not quoted: $(grep Exec "$spaced/share/applications/velmora.desktop")"

# The desktop's tools, each looking at the prefix only (and at nothing of the user's).
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$prefix/share XDG_DATA_DIRS=$prefix/share
export XDG_RUNTIME_DIR=$work/runtime XDG_CURRENT_DESKTOP=
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
update-mime-database "$prefix/share/mime"
update-desktop-database "$prefix/share/applications"
grep -q '^application/x-rdp:\*\.rdp$' "$prefix/share/mime/globs" || fail "*.rdp is not application/x-rdp"
default=$(xdg-mime query default application/x-rdp)
[ "$default" = velmora.desktop ] || fail "xdg-mime names \"$default\" for application/x-rdp"

# Installed, the program writes its settings, log and catalogue into the per-user data folder.
user_data=$HOME/.local/share
XDG_DATA_HOME=$user_data QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 "$prefix/bin/velmora" >"$work/output.txt" 2>&1 &
program_pid=$!
data=$user_data/Velmora
for _ in $(seq 1 300); do
    grep -qs ';Application Start;' "$data/qvrd.log" && break
    kill -0 "$program_pid" 2>/dev/null || fail "the installed program ended: $(cat "$work/output.txt")"
    sleep 0.1
done
grep -qs ';Application Start;' "$data/qvrd.log" || fail "no log in $data: $(cat "$work/output.txt")"
[ -d "$data/Connections" ] || fail "no catalogue in $data"
kill -TERM "$program_pid"
wait "$program_pid" || fail "the installed program did not end cleanly"
program_pid=
[ -z "$(ls -A "$prefix/bin" | grep -v -x -e velmora -e velmora-cli)" ] || fail "files written beside the program"
echo "PASS"
