# An error thrown in a frame: on a device the log, the screenshot, the pause
# request and the crash dialog; its "Yes" writes the mail folder. In the
# simulator only the banner and the error are logged, and the run stops.
source "$(dirname "$0")/lib/common.sh"

data="$e2e_tmp/data"
"$POUNCEBERRY_BINARY" --headless --frames 90 --data-dir "$data" --fixture crash --alert-answer 2 \
  >"$e2e_tmp/device.txt" 2>&1 || fail "device run: exit code $?"
grep -qx "\[Warning\] \*X\*   Unhandled  Error  \*X\*" "$e2e_tmp/device.txt" || fail "no banner"
grep -qx "A forced error in a frame" "$e2e_tmp/device.txt" || fail "no error message"
for line in "\[Logger\] Take screenshot" "\[Logger\] Pause game" "\[Logger\] Send event" \
  "\[Logger\] Ask to send mail" "\[Logger\] Send mail"; do
  grep -qx "$line" "$e2e_tmp/device.txt" || fail "no line $line"
done
grep -q "^\[Platform\] Alert: The game crashed | Would you like to send a bug report" "$e2e_tmp/device.txt" ||
  fail "no crash window"
[ -s "$data/screenshot.jpeg" ] || fail "no screenshot"
grep -q "Unhandled  Error" "$data/log.txt" || fail "the log file lacks the crash"
folder=$(sed -n 's/^\[Platform\] Mail written to //p' "$e2e_tmp/device.txt")
[ -n "$folder" ] && [ -f "$folder/mail.txt" ] && [ -f "$folder/log.txt" ] && [ -f "$folder/screenshot.jpeg" ] ||
  fail "mail folder incomplete: $folder"
cp "$data/screenshot.jpeg" "$e2e_artifacts/crash_screenshot.jpeg"
# The game went on after the error.
grep -qx "\[System\] applicationExit" "$e2e_tmp/device.txt" || fail "the run did not go on"

set +e
"$POUNCEBERRY_BINARY" --headless --simulator --frames 90 --data-dir "$e2e_tmp/sim" --fixture crash \
  >"$e2e_tmp/sim.txt" 2>&1
code=$?
set -e
[ "$code" = 1 ] || fail "simulator run: exit code $code"
grep -qx "\[Logger\] Cannot send mail from simulator" "$e2e_tmp/sim.txt" || fail "simulator line"
grep -q "Take screenshot\|Alert:" "$e2e_tmp/sim.txt" && fail "the simulator took a screenshot or asked"
[ -e "$e2e_tmp/sim/screenshot.jpeg" ] && fail "the simulator wrote a screenshot"
echo ok
