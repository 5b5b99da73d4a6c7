# A headless run recorded with --record plays back with --replay: same seed,
# same length, the same console; a bad replay file stops with one clear line.
source "$(dirname "$0")/lib/common.sh"

run="$e2e_tmp/run.jsonl"
# The one line that measures real time differs between two runs.
steady() { grep -v "Sounds loaded (" "$1"; }

"$POUNCEBERRY_BINARY" --headless --simulator --frames 90 --data-dir "$e2e_tmp/a" \
  --system-event 30:applicationSuspend --system-event 50:applicationResume \
  --record "$run" >"$e2e_tmp/recorded.txt" 2>&1 || fail "recording: exit code $?"
head -n 1 "$run" | grep -Eq '^\{"replay":1,"seed":[0-9]+\}$' || fail "no header: $(head -n 1 "$run")"
grep -qx '{"frame":30,"system":\["applicationSuspend"\]}' "$run" || fail "suspend not recorded"
tail -n 1 "$run" | grep -qx '{"frame":90,"end":true}' || fail "no end line: $(tail -n 1 "$run")"

# No --seed, no --frames, no --system-event: all of it comes from the file.
"$POUNCEBERRY_BINARY" --simulator --data-dir "$e2e_tmp/b" --replay "$run" \
  >"$e2e_tmp/replayed.txt" 2>&1 || fail "replay: exit code $?"
diff <(steady "$e2e_tmp/recorded.txt") <(steady "$e2e_tmp/replayed.txt") ||
  fail "the replay's console differs"
grep -qx "\[System\] applicationSuspend" "$e2e_tmp/replayed.txt" || fail "suspend not replayed"

# Touches and keys written by hand play too.
printf '%s\n' '{"replay": 1, "seed": 4}' \
  '{"frame": 5, "input": [{"touch": "began", "id": 1, "x": 10, "y": 10}, {"key": "back", "phase": "down"}]}' \
  '{"frame": 6, "input": [{"touch": "ended", "id": 1, "x": 12, "y": 10}]}' >"$e2e_tmp/hand.jsonl"
"$POUNCEBERRY_BINARY" --data-dir "$e2e_tmp/c" --replay "$e2e_tmp/hand.jsonl" >"$e2e_tmp/hand.txt" 2>&1 ||
  fail "hand-written replay: exit code $?"
grep -qx "\[System\] applicationExit" "$e2e_tmp/hand.txt" || fail "hand-written replay did not end"

printf '%s\n' '{"replay": 1, "seed": 4}' '{"frame": 2, "input": [{"touch": "pressed", "id": 1, "x": 0, "y": 0}]}' \
  >"$e2e_tmp/bad.jsonl"
set +e
"$POUNCEBERRY_BINARY" --data-dir "$e2e_tmp/d" --replay "$e2e_tmp/bad.jsonl" >"$e2e_tmp/bad.txt" 2>&1
code=$?
set -e
[ "$code" = 1 ] || fail "bad replay: exit code $code"
grep -q "bad.jsonl line 2: \"touch\" must be began, moved, ended or cancelled" "$e2e_tmp/bad.txt" ||
  fail "bad replay error: $(cat "$e2e_tmp/bad.txt")"
echo ok
