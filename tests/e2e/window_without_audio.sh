# A window on a machine without sound: one log line, and the game runs on silently.
source "$(dirname "$0")/lib/common.sh"
start_xvfb 1280x800x24

data="$e2e_tmp/data"
# A driver list naming no driver stands for a machine without an audio device.
e2e_out="$e2e_tmp/out.txt"
ALSOFT_DRIVERS=no-such-driver "$POUNCEBERRY_BINARY" --data-dir "$data" >"$e2e_tmp/out.txt" 2>"$e2e_tmp/err.txt" &
game=$!
e2e_pids+=($game)
window=$(wait_for_window "^Pounceberry$")
wait_for_line "Show scene Loading" "$e2e_tmp/out.txt" || true
sleep 0.3
close_window "$window"
wait_exit "$game" 20
[ "$exit_code" = 0 ] || fail "exit code $exit_code without an audio device"

[ "$(grep -c "^\[Audio\]" "$e2e_tmp/out.txt")" = 1 ] || fail "audio lines: $(grep "Audio" "$e2e_tmp/out.txt")"
grep -qx "\[Audio\] No audio device, the game runs silently" "$e2e_tmp/out.txt" || fail "no audio line"
grep -qx " \[Audio\] No audio device, the game runs silently" "$data/log.txt" || fail "the log file misses it"
[ ! -s "$e2e_tmp/err.txt" ] || fail "error output: $(cat "$e2e_tmp/err.txt")"

# Headless runs never look for a device and say nothing about it.
"$POUNCEBERRY_BINARY" --headless --frames 30 --data-dir "$data" >"$e2e_tmp/headless.txt" 2>&1
! grep -q "^\[Audio\]" "$e2e_tmp/headless.txt" || fail "headless run talks about audio"
echo ok
