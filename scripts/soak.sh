#!/usr/bin/env bash
# Soak run: mazerun and mazetwin side by side, each on its own private virtual display, for
# SOAK_SECONDS (default 600) under a bounded random stream of input: arrow keys held and released,
# F1, F2, Page Up / Page Down, L, W / S, H, right-button drags and window resizes. ESC is sent only
# at the end. Every 10 s the window is put back to its start size, the program is left alone for a
# moment and its resident memory (VmRSS) is sampled, so every sample sees the same window; the
# sample is the smallest of five readings 0.2 s apart, so a frame in flight does not count.
#
# Fails when a program dies before the end, when its exit after ESC is other than status 1, or
# when its memory grows by more than 1 MiB after the first minute (start-up and the first textures
# and display lists settle in that minute; see summarize below). Prints a table of the samples.
#
# The programs render with Mesa's softpipe rasterizer here (SOAK_DRIVER, default softpipe).
# llvmpipe, the default software renderer, compiles a shader variant for every new mix of GL state
# it meets and keeps its per-frame binning memory in pools that follow what the view shows, so under
# it the resident size moves by tens of MB with the random stream, none of it held by the programs.
# SOAK_DRIVER=llvmpipe runs the same soak on it.
#
# Usage: scripts/soak.sh [BUILD_DIR] [PROGRAM...]   (SOAK_SECONDS, SOAK_SEED to repeat a stream)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/xvfb.sh"
build=${1:-build}
shift || true
programs=("$@")
[ ${#programs[@]} -eq 0 ] && programs=(mazerun mazetwin)
seconds=${SOAK_SECONDS:-600}
seed=${SOAK_SEED:-$$}
driver=${SOAK_DRIVER:-softpipe}
case $build in /*) ;; *) build=$root/$build ;; esac
work=$(mktemp -d /tmp/quorvel-soak.XXXXXX)

# Everything a soak of one program started, ended by its process id.
cleanup() {
    local f
    for f in "$work"/*.pids; do
        [ -f "$f" ] || continue
        while read -r p; do kill "$p" 2>/dev/null || true; done <"$f"
    done
    rm -rf "$work"
}
trap cleanup EXIT

# soak_one PROGRAM: writes PROGRAM.samples ("seconds kB" lines) and PROGRAM.result in $work.
soak_one() {
    local program=$1
    local pids=$work/$program.pids samples=$work/$program.samples result=$work/$program.result
    local fdfile=$work/$program.display log=$work/$program.log
    RANDOM=$(( (seed + ${#program} * 7919) % 32768 ))
    : >"$pids"
    : >"$samples"

    local _ xvfb_pid xvfb_display
    if ! start_xvfb "$fdfile" 1600x1200; then
        echo "$xvfb_pid" >>"$pids"
        echo "Xvfb did not start" >"$result"
        return
    fi
    echo "$xvfb_pid" >>"$pids"
    local display=$xvfb_display

    (cd "$build/run" && DISPLAY=$display GALLIUM_DRIVER=$driver exec "$build/bin/$program") >"$log" 2>&1 &
    local game=$!
    echo "$game" >>"$pids"

    local xdo=(env DISPLAY="$display" xdotool)
    local win
    win=$(find_window "$display" "$game" 200)
    if [ -z "$win" ]; then
        echo "no window; output: $(tail -n3 "$log" | tr '\n' ' ')" >"$result"
        return
    fi
    local geometry startW startH
    geometry=$("${xdo[@]}" getwindowgeometry "$win" 2>/dev/null | sed -n 's/.*Geometry: //p')
    startW=${geometry%x*}
    startH=${geometry#*x}

    # The input stream. Held arrows are released before any other arrow of the same pair goes
    # down, so the programs see the press/release pairs a keyboard gives.
    local keys=(F1 F2 Prior Next l w s h)
    local arrows=(Up Down Left Right)
    local held=()
    x() { "${xdo[@]}" "$@" >/dev/null 2>&1 || true; }
    release_all() {
        local k
        for k in "${held[@]}"; do x keyup --window "$win" "$k"; done
        held=()
    }

    local start=$SECONDS next_sample=$SECONDS died=""
    while :; do
        local now=$((SECONDS - start))
        if ! kill -0 "$game" 2>/dev/null; then
            died=$now
            break
        fi
        if [ $((SECONDS)) -ge "$next_sample" ]; then
            release_all
            x windowsize "$win" "$startW" "$startH"
            sleep 1
            local rss="" reading
            for _ in 1 2 3 4 5; do
                reading=$(awk '/^VmRSS:/ {print $2}' "/proc/$game/status" 2>/dev/null || true)
                [ -n "$reading" ] && { [ -z "$rss" ] || [ "$reading" -lt "$rss" ]; } && rss=$reading
                sleep 0.2
            done
            [ -n "$rss" ] && echo "$now $rss" >>"$samples"
            next_sample=$((next_sample + 10))
            [ "$now" -ge "$seconds" ] && break
            continue
        fi
        local pick=$((RANDOM % 20))
        if [ "$pick" -lt 9 ]; then
            # An arrow: press it if not held, else release it.
            local k=${arrows[$((RANDOM % 4))]} i found=""
            for i in "${!held[@]}"; do [ "${held[$i]}" = "$k" ] && found=$i; done
            if [ -n "$found" ]; then
                x keyup --window "$win" "$k"
                unset "held[$found]"
                held=("${held[@]}")
            else
                x keydown --window "$win" "$k"
                held+=("$k")
            fi
        elif [ "$pick" -lt 15 ]; then
            x key --window "$win" "${keys[$((RANDOM % ${#keys[@]}))]}"
        elif [ "$pick" -lt 18 ]; then
            # A right-button drag across the window (mazetwin: in its right-hand view).
            local w=$startW h=$startH x0 y0 step
            [ "$program" = mazetwin ] && x0=$((w / 2 + RANDOM % (w / 2 - 10)))
            [ "$program" = mazerun ] && x0=$((RANDOM % (w - 10)))
            y0=$((RANDOM % (h - 10)))
            x mousemove --window "$win" "$x0" "$y0"
            x mousedown 3
            for step in 1 2 3 4 5; do
                x mousemove --window "$win" $(((x0 + step * (RANDOM % 60 - 30) + w) % w)) \
                    $(((y0 + step * (RANDOM % 40 - 20) + h) % h))
                sleep 0.02
            done
            x mouseup 3
        else
            x windowsize "$win" $((300 + RANDOM % 900)) $((250 + RANDOM % 650))
        fi
        sleep "0.$((5 + RANDOM % 25))"
    done

    if [ -n "$died" ]; then
        wait "$game"
        echo "died after ${died}s with status $?; output: $(tail -n3 "$log" | tr '\n' ' ')" \
            >"$result"
        return
    fi
    release_all
    x key --window "$win" Escape
    local status=timeout
    for _ in $(seq 100); do
        if ! kill -0 "$game" 2>/dev/null; then
            wait "$game"
            status=$?
            break
        fi
        sleep 0.1
    done
    if [ "$status" != 1 ]; then
        echo "exit after ESC: $status (want 1); output: $(tail -n3 "$log" | tr '\n' ' ')" >"$result"
        [ "$status" = timeout ] && kill "$game" 2>/dev/null
        return
    fi
    echo ok >"$result"
}

echo "soak: ${programs[*]} for ${seconds}s each (seed $seed, GL driver $driver)"
for program in "${programs[@]}"; do
    [ -x "$build/bin/$program" ] || { echo "soak: $build/bin/$program is not built" >&2; exit 1; }
    soak_one "$program" &
done
wait

# Reads "seconds kB" samples; prints the table, then a last line "growth <kB>" or "growth none".
# A sample's floor is the smallest sample of the minute that starts with it. A leak or a drift
# raises the floor and keeps it raised; memory that the programs take for a moment and give back
# (a view that needs more of the driver for a while) moves single samples, not the floor. Growth
# is the largest rise of a whole minute's floor over the floor of the minute after the first.
summarize() {
    awk '
        { t[NR] = $1; kb[NR] = $2 }
        END {
            n = NR
            for (i = 1; i <= n; i++) {
                f = kb[i]
                for (j = i; j <= n && t[j] < t[i] + 60; j++) if (kb[j] < f) f = kb[j]
                floor[i] = f
                if (first == "" && t[i] >= 60) first = i
            }
            printf "%8s %10s %10s %14s\n", "seconds", "kB", "vs 60 s", "floor vs 60 s"
            for (i = 1; i <= n; i++) {
                raw = (first != "" && i >= first) ? sprintf("%+d", kb[i] - kb[first]) : ""
                low = (first != "" && i >= first) ? sprintf("%+d", floor[i] - floor[first]) : ""
                printf "%8d %10d %10s %14s\n", t[i], kb[i], raw, low
            }
            if (first == "") { print "growth none"; exit }
            g = 0
            for (i = first; i <= n; i++)
                if ((i == first || t[i] + 50 <= t[n]) && floor[i] - floor[first] > g)
                    g = floor[i] - floor[first]
            print "growth " g
        }' "$1"
}

status=0
for program in "${programs[@]}"; do
    echo
    echo "$program: resident memory (VmRSS) every 10 s"
    summary=$(summarize "$work/$program.samples")
    echo "$summary" | sed '$d'
    growth=$(echo "$summary" | tail -n1 | cut -d' ' -f2)
    result=$(cat "$work/$program.result" 2>/dev/null || echo "no result")
    echo "$program: largest rise of the one-minute floor: ${growth} kB; run: $result"
    if [ "$result" != ok ]; then
        status=1
    elif [ "$growth" = none ] && [ "$seconds" -ge 70 ]; then
        echo "soak: $program: no sample after the first minute" >&2
        status=1
    elif [ "$growth" != none ] && [ "$growth" -gt 1024 ]; then
        echo "soak: $program: memory grew by ${growth} kB (limit 1024)" >&2
        status=1
    fi
done
exit $status
