#!/usr/bin/env bash
# Hostile catalogues: what one oversized file or one odd folder tree costs `velmora-cli`.
# Prints a table of wall time, peak memory and exit code per case.
#   scripts/drills/hostile-catalogues.sh [PATH/TO/velmora-cli] [WORK_DIR]
# The fixtures (about 320 MB) are built once in WORK_DIR and reused; remove it afterwards.
set -eu

cli=${1:-$(dirname "$0")/../../build/src/velmora-cli}
work=${2:-${TMPDIR:-/tmp}/velmora-hostile}
cli=$(realpath "$cli")
mkdir -p "$work"
cd "$work"

fixture() { [ -e "$1.done" ] && return 1; rm -rf "$1"; return 0; }
finish() { touch "$1.done"; }

# One 200 MB file of ordinary lines.
if fixture big; then
    mkdir -p big
    yes 'description:s:a connection file that never ends' | head -c 200M >big/big.rdp
    finish big
fi
# One 100 MB line.
if fixture line; then
    mkdir -p line
    { printf 'description:s:'; head -c 100M /dev/zero | tr '\0' 'x'; } >line/line.rdp
    finish line
fi
# A million distinct keys (about 19 MB), and as many as fit just under 1 MiB.
if fixture keys; then
    mkdir -p keys small-keys
    seq -f 'key%07g:s:value' 1 1000000 >keys/keys.rdp
    seq -f 'key%07g:s:value' 1 1000000 | head -c 1040000 >small-keys/keys.rdp
    finish keys
fi
# 2,000 nested folders with one connection at the bottom (the path stays under PATH_MAX).
if fixture deep; then
    mkdir -p deep
    (cd deep && for _ in $(seq 2000); do mkdir d && cd d; done && echo 'full address:s:deep' >a.rdp)
    finish deep
fi
# A link back to the root, two links pointing at each other and a dangling one.
if fixture loop; then
    mkdir -p loop/sub
    echo 'full address:s:loop' >loop/sub/a.rdp
    ln -s .. loop/sub/up
    ln -s b loop/a
    ln -s a loop/b
    ln -s nowhere loop/dangling
    finish loop
fi
# 100,000 connection files in one folder.
if fixture wide; then
    mkdir -p wide
    python3 - <<'PY'
for i in range(100000):
    with open(f"wide/srv{i:06d}.rdp", "w") as f:
        f.write(f"full address:s:srv{i}\r\n")
PY
    finish wide
fi

measure() { # NAME COMMAND...
    local name=$1
    shift
    local rc=0
    /usr/bin/time -o "$work/time.txt" -f '%e %M' "$@" >/dev/null 2>"$work/stderr.txt" || rc=$?
    local seconds kb said
    read -r seconds kb < <(tail -n1 "$work/time.txt")
    said=$(head -n1 "$work/stderr.txt" | cut -c1-100)
    printf '| %s | %s s | %s MB | %d | %s |\n' "$name" "$seconds" "$((kb / 1024))" "$rc" "$said"
}

echo "| case | time | peak RSS | exit | first line on stderr |"
echo "|---|---|---|---|---|"
measure "show: 200 MB file" "$cli" show big/big.rdp
measure "scan: folder with the 200 MB file" "$cli" scan big
measure "show: 100 MB single line" "$cli" show line/line.rdp
measure "show: a million keys (19 MB)" "$cli" show keys/keys.rdp
measure "show: 1 MB of keys (~65,000)" "$cli" show small-keys/keys.rdp
measure "scan: 2,000 folders deep" "$cli" scan deep
measure "scan: symlink loops" "$cli" scan loop
measure "scan: 100,000 files in one folder" "$cli" scan wide
measure "scan: missing root" "$cli" scan "$work/no-such-folder"
