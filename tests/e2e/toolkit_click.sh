# A real window under Xvfb shows the toolkit fixture; a mouse click on the
# confirmation's "Yes" answers it, it comes back a second later, and the
# Escape key (the back key) answers the new one "No".
source "$(dirname "$0")/lib/common.sh"
start_xvfb 1280x800x24

data="$e2e_tmp/data"
start_game_window --data-dir "$data" --fixture toolkit
wait_for_line "\[Confirm\] Yes or no?" "$e2e_tmp/out.txt" || fail "no confirmation shown"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"

# 3 pixels a content unit. The confirmation's 154-unit panel stands 4 units
# from the right edge at y 20; "Yes" is centred in it, 65 units down.
yes_x=$((X + 239 * 3)) yes_y=$((Y + 85 * 3))
[ "$(screen_pixel $((X + 239 * 3)) $((Y + 160 * 3)))" != "0,0,0" ] || fail "nothing drawn"
import -window root "$e2e_artifacts/toolkit.png"
xdotool mousemove "$yes_x" "$yes_y" click 1
wait_for_line "\[Confirm\] <Yes>" "$e2e_tmp/out.txt" || fail "the click did not answer the confirmation"
grep -q "\[Confirm\] <No>" "$e2e_tmp/out.txt" && fail "one click gave both answers"

# It comes back a second later; the back key answers it "No".
for _ in $(seq 1 200); do
  [ "$(grep -c "^\[Confirm\] Yes or no?" "$e2e_tmp/out.txt")" -ge 2 ] && break
  sleep 0.1
done
[ "$(grep -c "^\[Confirm\] Yes or no?" "$e2e_tmp/out.txt")" -ge 2 ] || fail "no second confirmation"
sleep 0.3
xdotool key --window "$window" Escape
wait_for_line "\[Confirm\] <No>" "$e2e_tmp/out.txt" || fail "the back key did not answer it"
grep -qx "\[Back\] ModalWindow.Back: Do back action" "$e2e_tmp/out.txt" || fail "no back-key line"

close_game_window
echo ok
