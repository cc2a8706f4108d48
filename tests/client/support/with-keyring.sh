#!/bin/sh
# with-keyring.sh <command...>
#
# Runs one command against a throwaway Secret Service: a private session bus and a gnome-keyring
# unlocked with a random password, under a temporary HOME and XDG_RUNTIME_DIR. The user's own bus
# and keyring are never reached. Returns the command's exit code; the keyring, the bus and the
# temporary folders end with it, also when the wrapper is told to stop (HUP, INT, TERM).
set -u

# Waits for a background process to end, through any trapped signal, and returns its status.
attendi() {
    while :; do
        wait "$1"
        stato=$?
        kill -0 "$1" 2>/dev/null || return "$stato"
    done
}

if [ "${QUILLORA_KEYRING_INTERNO:-}" = 1 ]; then
    # Second stage, inside the private session bus.
    radice=$QUILLORA_KEYRING_DIR
    unset QUILLORA_KEYRING_INTERNO QUILLORA_KEYRING_DIR
    echo $$ >"$radice/interno.pid"
    gnome-keyring-daemon --foreground --unlock --components=secrets <"$radice/password" >/dev/null &
    keyring=$!
    programma=""
    fine() {
        [ -n "$programma" ] && kill "$programma" 2>/dev/null
        kill "$keyring" 2>/dev/null
        wait "$keyring" 2>/dev/null
    }
    trap fine EXIT
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM

    # Ask the bus itself, not the service: a call to the service before the daemon owns its name
    # would let the bus start a second, locked keyring.
    pronto=""
    i=0
    while [ $i -lt 200 ]; do
        if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true' &&
            dbus-send --session --print-reply --dest=org.freedesktop.secrets \
                /org/freedesktop/secrets/collection/login org.freedesktop.DBus.Properties.Get \
                string:org.freedesktop.Secret.Collection string:Locked 2>/dev/null | grep -q 'boolean false'; then
            pronto=1
            break
        fi
        kill -0 "$keyring" 2>/dev/null || break
        sleep 0.05
        i=$((i + 1))
    done
    if [ -z "$pronto" ]; then
        echo "with-keyring.sh: the keyring did not start unlocked" >&2
        exit 125
    fi

    # In the background so that a signal reaches the trap at once; stdin passed on explicitly,
    # since a background command would otherwise read from /dev/null.
    exec 3<&0
    "$@" 0<&3 3<&- &
    programma=$!
    exec 3<&-
    trap 'kill -TERM "$programma" 2>/dev/null' HUP INT TERM
    attendi "$programma"
    stato=$?
    programma=""
    exit "$stato"
fi

if [ $# -eq 0 ]; then
    echo "usage: with-keyring.sh <command...>" >&2
    exit 2
fi

radice=$(mktemp -d -t quillora-keyring.XXXXXXXX) || exit 125
trap 'rm -rf "$radice"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
mkdir -m 700 "$radice/home" "$radice/run" || exit 125
(umask 077 && od -An -N24 -tx1 /dev/urandom | tr -d ' \n' >"$radice/password") || exit 125

# Everything the keyring, the bus and the program could use to find the user's own files or
# services points into the temporary folder or is gone; without a desktop name the keystore
# picks the Secret Service.
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP \
    DESKTOP_SESSION KDE_FULL_SESSION KDE_SESSION_VERSION GNOME_KEYRING_CONTROL SSH_AUTH_SOCK \
    DBUS_SESSION_BUS_ADDRESS
export HOME="$radice/home" XDG_RUNTIME_DIR="$radice/run" QUILLORA_KEYRING_DIR="$radice" \
    QUILLORA_KEYRING_INTERNO=1 QUILLORA_KEYRING_PRIVATO=1

exec 3<&0
dbus-run-session -- "$0" "$@" 0<&3 3<&- &
sessione=$!
exec 3<&-
# A stop request goes to the second stage, which ends the command and the keyring; the bus then
# ends with its session.
ferma() {
    [ -s "$radice/interno.pid" ] && kill -TERM "$(cat "$radice/interno.pid")" 2>/dev/null
}
trap ferma HUP INT TERM
attendi "$sessione"
exit $?
