#!/usr/bin/env bash
# A first session without a server of one's own: a local test server (a virtual display with a terminal and a
# clock, shared over RDP on 127.0.0.1 and a free port), a start directory of its own whose catalogue holds the
# connection "Demo" to it, and Velmora on that start directory. Everything it started stops when Velmora exits.
#   scripts/demo.sh PATH/TO/velmora
set -euo pipefail
velmora="$(realpath "$1")"
# shellcheck source-path=SCRIPTDIR source=lib/testserver.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/testserver.sh"
testserver_begin velmora-demo.XXXXXX

start_test_server 1280x800 200x200+800+60 -geometry 90x24+40+40 -title "Velmora demo" \
    -e "echo 'This desktop is a local test server.'; echo 'Type here: the keys go through the session.'; exec bash --norc"

# Velmora keeps its settings beside its executable: a copy in the demo's folder has a start directory of its own.
start="$work/velmora"
mkdir -p "$start/Connections"
cp "$velmora" "$start/velmora"
printf 'full address:s:127.0.0.1:%s\r\ndescription:s:The local test server of the demo\r\n' "$port" \
    >"$start/Connections/Demo.rdp"
echo "Demo server on 127.0.0.1:$port. In Velmora, select \"Demo\" and press Enter (or Connect)."
XDG_CONFIG_HOME="$work/config" "$start/velmora"
