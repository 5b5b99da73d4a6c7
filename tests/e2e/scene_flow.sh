# Whole-game runs through the scenes: a first start chooses the language and
# the avatar, a second goes straight to the title; the first test level (the
# arcade run over the test list: its walk, then the level) pauses on suspend
# and resumes from the pause menu; exit during a fade-out destroys the
# scene once; a sign-in that never answers still reaches the title.
source "$(dirname "$0")/lib/common.sh"

data="$e2e_tmp/data"
shown() { grep -o "^\[Scene\] Show scene .*" "$1" | sed 's/.*Show scene //' | tr '\n' ' '; }
# A tap: the finger down at FRAME, up on the next frame, at X Y.
tap() { printf '{"frame": %d, "input": [{"touch": "began", "id": %d, "x": %s, "y": %s}]}\n{"frame": %d, "input": [{"touch": "ended", "id": %d, "x": %s, "y": %s}]}\n' \
  "$1" "$4" "$2" "$3" $(($1 + 1)) "$4" "$2" "$3"; }
back() { printf '{"frame": %d, "input": [{"key": "back", "phase": "down"}, {"key": "back", "phase": "up"}]}\n' "$1"; }
suspend() { printf '{"frame": %d, "system": ["%s"]}\n' "$1" "$2"; }

# First start: the language (French, the middle flag of the first row), then
# the avatar (Dovu's button).
{
  echo '{"replay": 1, "seed": 3}'
  tap 200 160 65 1
  tap 280 90 172 2
  echo '{"frame": 360, "end": true}'
} >"$e2e_tmp/first.jsonl"
"$POUNCEBERRY_BINARY" --data-dir "$data" --replay "$e2e_tmp/first.jsonl" >"$e2e_tmp/first.txt" 2>&1 ||
  fail "first start: exit code $?"
[ "$(shown "$e2e_tmp/first.txt")" = "Loading Language Avatar Title " ] ||
  fail "first start showed: $(shown "$e2e_tmp/first.txt")"
grep -qx "\[Language\] Load language: fr" "$e2e_tmp/first.txt" || fail "no language chosen"
grep -qx "\[Avatar\] Dovu chosen" "$e2e_tmp/first.txt" || fail "no avatar chosen"

# Second start: the stored language goes straight to the title, whose
# developer jump opens the test level; once the walk is over and the level
# runs, a suspend and a resume (the pause menu stays), the back key resumes.
# The lesson before the level is not this run's concern.
echo '{"testAnimals": true, "noTutorial": true}' >"$e2e_tmp/test-animals.json"
{
  echo '{"replay": 1, "seed": 4}'
  suspend 600 applicationSuspend
  suspend 620 applicationResume
  back 700
  echo '{"frame": 760, "end": true}'
} >"$e2e_tmp/second.jsonl"
"$POUNCEBERRY_BINARY" --data-dir "$data" --replay "$e2e_tmp/second.jsonl" \
  --debug-switches "$e2e_tmp/test-animals.json" >"$e2e_tmp/second.txt" 2>&1 ||
  fail "second start: exit code $?"
[ "$(shown "$e2e_tmp/second.txt")" = "Loading Title Game " ] ||
  fail "second start showed: $(shown "$e2e_tmp/second.txt")"
grep -q "^\[Level\] Start.Test fox$" "$e2e_tmp/second.txt" || fail "the first test level did not start"
pauses=$(grep -E "^\[(Game\] Pause game event|Pause\] )" "$e2e_tmp/second.txt" | tr '\t' ' ' | tr '\n' '|')
[ "$pauses" = "[Game] Pause game event true|[Pause] Open pause menu|[Pause] Main|[Pause] Main: <Resume>|[Game] Pause game event false|" ] ||
  fail "pause: $pauses"

# Exit while the title fades out towards the options (a touch opens the menu,
# then the options button): the title goes once, the options never show,
# nothing is destroyed twice.
{
  echo '{"replay": 1, "seed": 5}'
  tap 250 100 150 1
  tap 270 220 158 2
  echo '{"frame": 285, "end": true}'
} >"$e2e_tmp/exit.jsonl"
"$POUNCEBERRY_BINARY" --data-dir "$data" --replay "$e2e_tmp/exit.jsonl" >"$e2e_tmp/exit.txt" 2>&1 ||
  fail "exit run: exit code $?"
grep -qx "\[Title\] Show options" "$e2e_tmp/exit.txt" || fail "options not asked for"
grep -q "Show scene Options" "$e2e_tmp/exit.txt" && fail "options shown after the exit"
grep -q "Fake  Destroy" "$e2e_tmp/exit.txt" && fail "a scene was destroyed twice"

# A sign-in that never answers (Game Center signs in at every start): the
# title still comes, five seconds in.
"$POUNCEBERRY_BINARY" --headless --frames 420 --data-dir "$data" --platform "iPhone OS" \
  --game-services silent \
  >"$e2e_tmp/silent.txt" 2>&1 || fail "silent sign-in: exit code $?"
grep -q "^\[Loading\] Sign-in timeout\|^\[GameNetwork\] Timeout" "$e2e_tmp/silent.txt" ||
  fail "no timeout line"
[ "$(shown "$e2e_tmp/silent.txt")" = "Loading Title " ] ||
  fail "silent sign-in showed: $(shown "$e2e_tmp/silent.txt")"
echo ok
