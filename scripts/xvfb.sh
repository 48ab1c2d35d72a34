# Sourced by the scripts that drive the programs on a private virtual display.

# start_xvfb FDFILE SIZE: starts Xvfb on a free display (GLX on, WIDTHxHEIGHT SIZE, 24-bit) and
# waits up to 10 s for it. Sets xvfb_pid and xvfb_display (":N"); returns 1 if it did not start.
start_xvfb() {
    local fdfile=$1 size=$2 _
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset +extension GLX \
        3>"$fdfile" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$fdfile" ] && break; sleep 0.1; done
    [ -s "$fdfile" ] || return 1
    xvfb_display=":$(head -n1 "$fdfile")"
}

# find_window DISPLAY PID TRIES: prints the id of the visible "Quorvel" window on DISPLAY, trying
# every 0.1 s, and gives up early when process PID has ended. Prints nothing if none was found.
find_window() {
    local display=$1 pid=$2 tries=$3 win="" _
    for _ in $(seq "$tries"); do
        win=$(DISPLAY=$display xdotool search --onlyvisible --name '^Quorvel$' 2>/dev/null |
            head -n1 || true)
        [ -n "$win" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "$win"
}
