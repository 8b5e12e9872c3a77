# shellcheck shell=bash
# A local RDP test server for the scripts: a virtual display with a terminal and a clock, shared over RDP on
# 127.0.0.1 and a free port by freerdp-shadow-cli. Source it, then call testserver_begin before anything else:
# every process started here goes into $pids, and all of them stop and $work goes away when the script ends.
# Needs: Xvfb, freerdp-shadow-cli, xterm, python3; xclock if present.

# Makes the scratch folder $work (from the mktemp TEMPLATE) and the cleanup at exit.
testserver_begin() { # template
    work="$(mktemp -d -t "$1")"
    pids=()
    trap testserver_cleanup EXIT INT TERM
}

testserver_cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# A virtual display of the given size, named in $started (Xvfb picks a free number and tells it).
start_display() { # size
    local size="$1" file="$work/display.$RANDOM"
    exec 3>"$file"
    Xvfb -displayfd 3 -noreset -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    exec 3>&-
    for _ in $(seq 50); do [ -s "$file" ] && break; sleep 0.1; done
    started=":$(head -n1 "$file")"
}

# The server: a display of SIZE with an xterm started with the remaining arguments and, where xclock is installed,
# a clock at CLOCK-GEOMETRY. Returns once the port answers, with $server_display and $port set. The server keeps its
# made-up certificate under $work/config and logs to $work/server.log.
start_test_server() { # size, clock geometry, xterm arguments...
    local size="$1" clock="$2"
    shift 2
    start_display "$size"
    server_display="$started"
    DISPLAY="$server_display" xterm "$@" >/dev/null 2>&1 &
    pids+=($!)
    if command -v xclock >/dev/null; then
        DISPLAY="$server_display" xclock -geometry "$clock" >/dev/null 2>&1 &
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
}
