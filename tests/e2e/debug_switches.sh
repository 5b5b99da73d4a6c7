# Developer switches for one run from a file; a bad file stops start-up with one clear error.
source "$(dirname "$0")/lib/common.sh"

data="$e2e_tmp/data"
out="$e2e_tmp/out.txt"
switches="$e2e_tmp/switches.json"

echo '{"noLoading": true, /* a comment */ "firstLevel": 3}' >"$switches"
"$POUNCEBERRY_BINARY" --headless --frames 10 --data-dir "$data" --debug-switches "$switches" \
  >"$out" 2>&1 || fail "good switches: exit code $?"
grep -qx "\[Scene\] Show scene Loading" "$out" || fail "no Loading scene"

check_bad() {
  local content=$1 expected=$2
  printf '%s' "$content" >"$switches"
  set +e
  "$POUNCEBERRY_BINARY" --headless --frames 10 --data-dir "$data" --debug-switches "$switches" \
    >"$out" 2>&1
  local code=$?
  set -e
  [ "$code" = 1 ] || fail "$content: exit code $code"
  grep -qF "pounceberry: $switches: $expected" "$out" || fail "$content: $(cat "$out")"
  ! grep -q "applicationStart" "$out" || fail "$content: the game started anyway"
}
check_bad '{"firstLevl": 3}' "firstLevl: unknown key"
check_bad '{"muteMusic": "yes"}' "muteMusic: expected true or false"
check_bad '{"noLoading": true' "not valid JSON at line 1"

set +e
"$POUNCEBERRY_BINARY" --headless --debug-switches "$e2e_tmp/absent.json" >"$out" 2>&1
code=$?
set -e
[ "$code" = 1 ] || fail "absent file: exit code $code"
grep -qF "$e2e_tmp/absent.json: cannot open the file" "$out" || fail "absent file: $(cat "$out")"
echo ok
