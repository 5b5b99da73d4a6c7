# Two games on one data folder: the second says which folder is in use, in
# its console and in the desktop's message box, and exits once it is
# answered; the first plays on and ends cleanly with its save intact.
source "$(dirname "$0")/lib/common.sh"

data="$e2e_tmp/data"
in_use="The data folder $data is in use by another Pounceberry that is running"
start_xvfb
start_game_window --data-dir "$data" --seed 5
wait_for_line "\[System\] applicationStart" "$e2e_tmp/out.txt" || fail "the first game did not start"

# The id of the message box (a window of that title with no class, unlike the
# games' own windows) once it is on the screen, waiting up to 60 s.
wait_for_message_box() {
  local id
  for _ in $(seq 1 600); do
    id=$(xwininfo -root -tree | awk '/"Pounceberry": \(\)/ {print $1; exit}')
    if [ -n "$id" ] && xwininfo -id "$id" | grep -q "Map State: IsViewable"; then
      echo "$id"
      return 0
    fi
    kill -0 "$1" 2>/dev/null || fail "the second game ended without a message box: $(cat "$2")"
    sleep 0.1
  done
  fail "no message box; the second game printed: $(cat "$2")"
}

# A second game started for a window makes none: only its box shows, whole on
# the screen, and the game waits until it is answered.
second="$e2e_tmp/second.txt"
"$POUNCEBERRY_BINARY" --data-dir "$data" >"$second" 2>&1 &
second_game=$!
e2e_pids+=($second_game)
box=$(wait_for_message_box "$second_game" "$second")
sleep 1
import -window root "$e2e_artifacts/one_game_per_folder_message_box.png"
eval "$(xdotool getwindowgeometry --shell "$box")"
(( X >= 0 && X + WIDTH <= 1280 && WIDTH >= 200 && HEIGHT >= 60 )) ||
  fail "the message box is ${WIDTH}x$HEIGHT at $X, not whole on the 1280 wide screen"
kill -0 "$second_game" 2>/dev/null || fail "the second game did not wait for its message box"
# The games' windows have a class, the box none: the one game window is the first's.
game_windows=$(xwininfo -root -tree | grep -c '"Pounceberry": ("' || true)
[ "$game_windows" = 1 ] || fail "$game_windows game windows while the second game's box shows"
[ -z "$(xdotool search --pid "$second_game" 2>/dev/null || true)" ] ||
  fail "the second game made a window of its own"
xdotool key --window "$box" Return
wait_exit "$second_game" 20
[ "$exit_code" = 1 ] || fail "the second game: exit code $exit_code: $(cat "$second")"
grep -qF "pounceberry: $in_use" "$second" || fail "the second game does not name the folder: $(cat "$second")"
grep -qF "[Platform] Alert: Pounceberry | $in_use" "$second" ||
  fail "the second game logs no alert: $(cat "$second")"
grep -q "Alert not shown" "$second" && fail "the message box was not shown: $(cat "$second")"
grep -q "Pounceberry version" "$second" && fail "the second game started anyway"

# Headless, the alert is a line of the console.
set +e
"$POUNCEBERRY_BINARY" --headless --frames 60 --data-dir "$data" >"$second" 2>&1
code=$?
set -e
[ "$code" = 1 ] || fail "the headless second game: exit code $code: $(cat "$second")"
grep -qF "[Platform] Alert: Pounceberry | $in_use" "$second" ||
  fail "the headless second game shows no alert: $(cat "$second")"

# A desktop that cannot show the box (no fonts for it): the game says so and
# ends, rather than wait for an answer nobody can give.
game_display=$DISPLAY
start_xvfb 1280x800x24 -fp built-ins
set +e
timeout 60 "$POUNCEBERRY_BINARY" --data-dir "$data" >"$second" 2>&1
code=$?
set -e
export DISPLAY=$game_display
[ "$code" = 1 ] || fail "without a message box: exit code $code: $(cat "$second")"
grep -qF "pounceberry: $in_use" "$second" || fail "without a message box, no message: $(cat "$second")"
grep -q "\[Platform\] Alert not shown (.*); taken as dismissed" "$second" ||
  fail "without a message box, nothing says so: $(cat "$second")"

# The first game played on through all of it.
kill -0 "$game" 2>/dev/null || fail "the first game ended"
close_game_window
grep -q "\[Save\] cannot" "$e2e_tmp/out.txt" && fail "the first game could not save"
grep -qx "\[System\] applicationExit" "$e2e_tmp/out.txt" || fail "the first game did not exit"
grep -q "in use by another" "$data/log.txt" && fail "a second game wrote into the first one's log"

# Once the first has ended, the folder is free again.
"$POUNCEBERRY_BINARY" --headless --frames 2 --data-dir "$data" >"$second" 2>&1 ||
  fail "a game after the first could not start: $(cat "$second")"
echo ok
