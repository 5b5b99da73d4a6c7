# A whole headless run: banner, start, the first scene, exit; the log file holds the same lines.
source "$(dirname "$0")/lib/common.sh"

data="$e2e_tmp/data"
out="$e2e_tmp/out.txt"
"$POUNCEBERRY_BINARY" --headless --frames 120 --data-dir "$data" --seed 3 >"$out" 2>&1 || fail "exit code $?"

grep -qx "Pounceberry version 4.1.1" "$out" || fail "no version line"
grep -qx "\[System\] applicationStart" "$out" || fail "no start"
grep -qx "\[Scene\] Show scene Loading" "$out" || fail "no Loading scene"
grep -A1 -x "\[System\] applicationExit" "$out" | tail -n 1 | grep -qx "\[TouchPreventer\] Prevent touch" ||
  fail "exit does not block touch first"
grep -n "\[System\]" "$out" | tail -n 1 | grep -q "applicationExit" || fail "exit is not the last system event"

# log.txt: every console line, each after a blank.
sed 's/^/ /' "$out" | diff - "$data/log.txt" || fail "log.txt differs from the console"

# A second run empties the log first.
"$POUNCEBERRY_BINARY" --headless --frames 2 --data-dir "$data" >/dev/null 2>&1
[ "$(grep -c "applicationStart" "$data/log.txt")" = 1 ] || fail "log.txt not emptied at start-up"

# A data folder that can't be made is one clear error, not a crash.
bad="$e2e_tmp/file"
touch "$bad"
set +e
"$POUNCEBERRY_BINARY" --headless --frames 2 --data-dir "$bad/sub" >"$out" 2>&1
code=$?
set -e
[ "$code" = 1 ] || fail "bad data folder: exit code $code"
grep -q "$bad/sub" "$out" || fail "bad data folder error does not name it: $(cat "$out")"
echo ok
