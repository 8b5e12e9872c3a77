#!/bin/sh
# Runs a test against a keyring of its own, never the user's: a home folder and a D-Bus session made for the
# run, with a secret service in one of three states.
#   with-keyring.sh unlocked|locked|absent COMMAND [ARGUMENTS...]
#   unlocked  gnome-keyring's secret service with an open login keyring
#   locked    the same service, its login keyring locked (and no display to ask for the password on)
#   absent    no D-Bus session at all
set -eu
mode=$1
shift
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
export XDG_RUNTIME_DIR="$home/run"
unset DISPLAY WAYLAND_DISPLAY GNOME_KEYRING_CONTROL SSH_AUTH_SOCK
password=velmora-test-keyring

# Inside the D-Bus session: starts the secret service (unlocking the login keyring with the password given,
# if any), waits until it is on the bus, runs the command and ends the service, which would outlive the
# session otherwise.
in_session='
    password=$1
    shift
    if [ -n "$password" ]; then
        printf %s "$password" | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
    else
        gnome-keyring-daemon --foreground --components=secrets </dev/null >/dev/null 2>&1 &
    fi
    service=$!
    tries=0
    until dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
            string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ]; then
            echo "the secret service did not start" >&2
            kill "$service"
            exit 1
        fi
        sleep 0.1
    done
    status=0
    "$@" || status=$?
    kill "$service"
    wait "$service" || true
    exit "$status"'

case "$mode" in
unlocked)
    dbus-run-session -- sh -c "$in_session" sh "$password" "$@"
    ;;
locked)
    # A first session creates the login keyring; the second starts the service without its password.
    dbus-run-session -- sh -c "$in_session" sh "$password" true
    dbus-run-session -- sh -c "$in_session" sh "" "$@"
    ;;
absent)
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$home/run/no-bus"
    "$@"
    ;;
*)
    echo "usage: $0 unlocked|locked|absent COMMAND [ARGUMENTS...]" >&2
    exit 2
    ;;
esac
