# The game reads its tables from its own folders only: a language table in
# the folder it is started from changes nothing.
source "$(dirname "$0")/lib/common.sh"

here="$e2e_tmp/elsewhere"
mkdir -p "$here/runtimedata/lang"
echo '{"yes": "EVIL", broken' >"$here/runtimedata/lang/en.json"
out="$e2e_tmp/out.txt"
(cd "$here" && "$POUNCEBERRY_BINARY" --headless --frames 120 --data-dir "$e2e_tmp/data" --seed 3) \
  >"$out" 2>&1 || fail "exit code $?: $(tail -n 5 "$out")"
grep -qx "\[System\] applicationStart" "$out" || fail "no start"
# Read, the broken table would be reported; the game's own English has nothing to report.
grep -q "\[Lang\]\|EVIL" "$out" && fail "a table of the working folder was read: $(grep "\[Lang\]" "$out")"
echo ok
