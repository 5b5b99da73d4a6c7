# Two games on one data folder: the second says which folder is in use and
# exits; the first plays on and ends cleanly with its save intact.
source "$(dirname "$0")/lib/common.sh"

data="$e2e_tmp/data"
start_xvfb
start_game_window --data-dir "$data" --seed 5
wait_for_line "\[System\] applicationStart" "$e2e_tmp/out.txt" || fail "the first game did not start"

second="$e2e_tmp/second.txt"
set +e
"$POUNCEBERRY_BINARY" --headless --frames 60 --data-dir "$data" >"$second" 2>&1
code=$?
set -e
[ "$code" = 1 ] || fail "the second game: exit code $code: $(cat "$second")"
grep -qF "pounceberry: The data folder $data is in use by another Pounceberry that is running" \
  "$second" || fail "the second game does not name the folder: $(cat "$second")"
grep -qF "[Platform] Alert: Pounceberry | The data folder $data is in use" "$second" ||
  fail "the second game shows no alert: $(cat "$second")"
grep -q "Pounceberry version" "$second" && fail "the second game started anyway"

kill -0 "$game" 2>/dev/null || fail "the first game ended"
close_game_window
grep -q "\[Save\] cannot" "$e2e_tmp/out.txt" && fail "the first game could not save"
grep -qx "\[System\] applicationExit" "$e2e_tmp/out.txt" || fail "the first game did not exit"

# Once the first has ended, the folder is free again.
"$POUNCEBERRY_BINARY" --headless --frames 2 --data-dir "$data" >"$second" 2>&1 ||
  fail "a game after the first could not start: $(cat "$second")"
echo ok
