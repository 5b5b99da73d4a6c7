# The language tables as shipped: every text fits where the game shows it, in
# a font that can draw it, the leet table is the one its generator makes, and
# the game reads them at start-up.
source "$(dirname "$0")/lib/common.sh"
: "${POUNCEBERRY_SOURCE_DIR:?the source folder (set by ctest)}"

python3 "$POUNCEBERRY_SOURCE_DIR/tools/lang/check_fit.py" "$POUNCEBERRY_SOURCE_DIR/runtimedata/lang" ||
  fail "texts that do not fit"
python3 "$POUNCEBERRY_SOURCE_DIR/tools/lang/make_leet.py" --check || fail "leet table out of date"

# The game finds the tables from any working folder and reads them without a complaint.
(cd "$e2e_tmp" && "$POUNCEBERRY_BINARY" --headless --frames 5 --data-dir "$e2e_tmp/data" >"$e2e_tmp/out.txt" 2>&1) ||
  fail "exit code $?"
if grep -q "^\[Lang\]" "$e2e_tmp/out.txt"; then fail "$(grep "^\[Lang\]" "$e2e_tmp/out.txt")"; fi
echo ok
