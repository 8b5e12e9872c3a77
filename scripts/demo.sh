#!/usr/bin/env bash
# A first session without a server of one's own: a local test server (a virtual display with a terminal and a
# clock, shared over RDP on 127.0.0.1 and a free port), a start directory of its own whose catalogue holds the
# connection "Demo" to it, and Velmora on that start directory. Everything it started stops when Velmora exits.
#   scripts/demo.sh PATH/TO/velmora
set -euo pipefail
velmora="$(realpath "$1")"
work="$(mktemp -d -t velmora-demo.XXXXXX)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# The server's display; Xvfb picks a free number and tells it.
exec 3> "$work/display"
Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
server_display=":$(head -n1 "$work/display")"
DISPLAY="$server_display" xterm -geometry 90x24+40+40 -title "Velmora demo" \
    -e "echo 'This desktop is a local test server.'; echo 'Type here: the keys go through the session.'; exec bash --norc" \
    >/dev/null 2>&1 &
pids+=($!)
if command -v xclock >/dev/null; then
    DISPLAY="$server_display" xclock -geometry 200x200+800+60 >/dev/null 2>&1 &
    pids+=($!)
fi

port="$(free_port)"
mkdir -p "$work/config"
DISPLAY="$server_display" XDG_CONFIG_HOME="$work/config" \
    freerdp-shadow-cli "/port:$port" /bind-address:127.0.0.1 -auth /sec:tls >"$work/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    (exec 4<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    sleep 0.1
done

# Velmora keeps its settings beside its executable: a copy in the demo's folder has a start directory of its own.
start="$work/velmora"
mkdir -p "$start/Connections"
cp "$velmora" "$start/velmora"
printf 'full address:s:127.0.0.1:%s\r\ndescription:s:The local test server of the demo\r\n' "$port" \
    >"$start/Connections/Demo.rdp"
echo "Demo server on 127.0.0.1:$port. In Velmora, select \"Demo\" and press Enter (or Connect)."
XDG_CONFIG_HOME="$work/config" "$start/velmora"
