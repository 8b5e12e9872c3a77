#!/usr/bin/env bash
# Takes the README's pictures of the real program anew: a local test server (a virtual display with a terminal and a
# clock, shared over RDP on 127.0.0.1), Velmora on a second virtual display under openbox with a small catalogue
# of its own, two sessions to that server, and then the window, the overview and the editor, driven by keys only.
#   scripts/screenshots.sh PATH/TO/velmora [OUTPUT-FOLDER]        (default output: docs/ beside this script)
# Needs: Xvfb, openbox, freerdp-shadow-cli, xterm, xdotool, ImageMagick (import, convert); xclock if present.
set -euo pipefail
velmora="$(realpath "$1")"
out="$(realpath -m "${2:-$(dirname "$0")/../docs}")"
mkdir -p "$out"
# shellcheck source-path=SCRIPTDIR source=lib/testserver.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/testserver.sh"
testserver_begin velmora-shots.XXXXXX

# The server's desktop: a terminal with something to read and a clock.
start_test_server 1024x768 180x180+640+60 -geometry 80x22+40+40 -fa Monospace -fs 10 -title "Remote terminal" \
    -e "echo 'A remote desktop, shown by Velmora.'; echo; ls -1 /usr/share | head -14; exec sleep 3600"
DISPLAY="$server_display" xsetroot -solid '#2f4f6f' 2>/dev/null || true

# Velmora keeps its settings beside its executable: a copy in a folder of its own has a start directory of its own.
start="$work/velmora"
root="$start/Connections"
mkdir -p "$root/Lab" "$root/Production/Web" "$root/Production/Database"
cp "$velmora" "$start/velmora"
rdp() { # file, address, description, user
    # No certificate question: the test server's certificate is made up on the spot.
    printf 'full address:s:%s\r\ndescription:s:%s\r\nusername:s:%s\r\naudiomode:i:2\r\nauthentication level:i:0\r\n' \
        "$2" "$3" "$4" >"$root/$1"
}
rdp "Lab/Build server.rdp" "127.0.0.1:$port" "Nightly builds" "builder"
rdp "Lab/Test desktop.rdp" "127.0.0.1:$port" "Desktop for manual tests" "tester"
rdp "Production/Web/web01.rdp" "web01.example.net" "Front end, first node" "admin"
rdp "Production/Web/web02.rdp" "web02.example.net" "Front end, second node" "admin"
rdp "Production/Database/db01.rdp" "db01.example.net:3390" "Primary database" "dba"
rdp "Production/Database/db02.rdp" "db02.example.net:3390" "Replica" "dba"
rdp "Help desk.rdp" "helpdesk.example.net" "Shared help desk machine" "support"

# The program's display, with a window manager as a desktop would have one.
start_display 1280x800
export DISPLAY="$started" XDG_CONFIG_HOME="$work/config"
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 0.5
"$start/velmora" >"$work/velmora.log" 2>&1 &
pids+=($!)
window=""
for _ in $(seq 100); do
    window="$(xdotool search --onlyvisible --name 'Velmora$' 2>/dev/null | head -n1 || true)"
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "Velmora's window did not show:" >&2; cat "$work/velmora.log" >&2; exit 1; }
xdotool windowactivate --sync "$window" windowmove "$window" 20 20 windowsize "$window" 1120 720
sleep 1

shot() { # name: the window as it is now, small enough for a repository
    sleep "${2:-1}"
    import -window "$window" "$work/$1.png"
    convert "$work/$1.png" -strip -colors 192 "PNG8:$out/$1.png"
    echo "$out/$1.png"
}

# Two sessions, opened as a file manager opens them: the running window selects and connects each.
"$start/velmora" "$root/Lab/Build server.rdp"
sleep 3
"$start/velmora" "$root/Lab/Test desktop.rdp"
sleep 5
shot main-sessions

# The keyboard is in the tree after a connect; Ctrl+PgUp walks back through the pages to the overview.
xdotool windowactivate --sync "$window" key --delay 150 ctrl+Prior ctrl+Prior ctrl+Prior
shot overview

# Alt+Enter on the selected server opens its settings beside the pages.
xdotool windowactivate --sync "$window" key --delay 150 alt+Return
shot editor
