# Shared helpers of the whole-game scripts. Source it; it sets -euo pipefail.
set -euo pipefail

: "${POUNCEBERRY_BINARY:?the game binary (set by ctest)}"
: "${POUNCEBERRY_BUILD_DIR:?the build folder (set by ctest)}"

e2e_tmp=$(mktemp -d "${TMPDIR:-/tmp}/pb-e2e.XXXXXX")
e2e_pids=()
e2e_cleanup() {
  for pid in "${e2e_pids[@]:-}"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  done
  rm -rf "$e2e_tmp"
}
trap e2e_cleanup EXIT

# Where screenshots go so people can look at them after a run.
e2e_artifacts="$POUNCEBERRY_BUILD_DIR/e2e-artifacts"
mkdir -p "$e2e_artifacts"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Starts a private X server and exports DISPLAY. The server picks a free
# display itself, so window tests can run side by side. Arguments after the
# screen size go to Xvfb.
start_xvfb() {
  local n=""
  Xvfb -displayfd 3 -screen 0 "${1:-1280x800x24}" "${@:2}" -nolisten tcp 3>"$e2e_tmp/display" >"$e2e_tmp/xvfb.log" 2>&1 &
  e2e_pids+=($!)
  for _ in $(seq 1 200); do
    n=$(head -n 1 "$e2e_tmp/display" 2>/dev/null || true)
    [ -n "$n" ] && break
    sleep 0.1
  done
  [ -n "$n" ] || fail "Xvfb did not start: $(cat "$e2e_tmp/xvfb.log")"
  export DISPLAY=":$n"
  for _ in $(seq 1 200); do
    xdotool getmouselocation >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "Xvfb :$n did not answer"
}

# Prints the id of the first window whose name matches, waiting up to 60 s (a loaded machine is slow to map it).
wait_for_window() {
  local id
  for _ in $(seq 1 600); do
    id=$(xdotool search --name "$1" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  # Say what the game printed: a hang at start-up and a crash read differently.
  fail "no window named $1; the game's last lines: $(tail -n 5 "${e2e_out:-/dev/null}" 2>/dev/null | tr '\n' '|')"
}

# Starts the game in a window with these arguments, its console going to
# $e2e_tmp/out.txt; sets game (its pid) and window (its id).
start_game_window() {
  e2e_out="$e2e_tmp/out.txt"
  "$POUNCEBERRY_BINARY" "$@" >"$e2e_tmp/out.txt" 2>&1 &
  game=$!
  e2e_pids+=($game)
  window=$(wait_for_window "^Pounceberry$")
}

# Asks the window to close, as its user would. SDL can make its window anew
# when it makes the renderer, so an id found early may be gone: look again.
close_window() {
  local id="$1"
  for _ in $(seq 1 10); do
    "$X11_CLOSE_WINDOW" "$id" 2>/dev/null && return 0
    sleep 0.2
    id=$(xdotool search --name "^Pounceberry$" 2>/dev/null | tail -n 1 || true)
  done
  fail "the window could not be asked to close"
}

# Closes the game's window as its user would; the game must exit cleanly.
close_game_window() {
  close_window "$window"
  wait_exit "$game" 20
  [ "$exit_code" = 0 ] || fail "exit code $exit_code after closing the window"
}

# Waits up to 20 s for a line matching the pattern to appear in the file.
wait_for_line() {
  for _ in $(seq 1 200); do
    grep -q "$1" "$2" && return 0
    sleep 0.1
  done
  return 1
}

# The colour of one screen pixel as "r,g,b" (0-255).
screen_pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- | tail -n 1 |
    sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/'
}

# Waits up to $2 seconds for a child process to end; sets exit_code.
# (Not in a subshell: only the parent shell can wait for its child.)
wait_exit() {
  local pid=$1 limit=$2
  for _ in $(seq 1 $((limit * 10))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      exit_code=0
      wait "$pid" || exit_code=$?
      return 0
    fi
    sleep 0.1
  done
  fail "process $pid still running after ${limit}s"
}
