# A real window under Xvfb shows the developer widgets fixture, and a mouse
# click on a button reaches that button's listener.
source "$(dirname "$0")/lib/common.sh"
start_xvfb 1280x800x24

data="$e2e_tmp/data"
start_game_window --data-dir "$data" --fixture widgets
wait_for_line "\[System\] applicationStart" "$e2e_tmp/out.txt" || true
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"

# The 960 x 600 window shows 3 pixels a content unit. The window of six 60 x 15
# buttons in two columns is centred; its first button ("Ping") spans content
# x 97.5-157.5, y 79.6-94.6 and the second ("Sounds") lies 65 units right.
ping_x=$((X + 127 * 3)) ping_y=$((Y + 87 * 3))
sounds_x=$((X + 192 * 3))
[ "$(screen_pixel $((ping_x)) $((ping_y - 15)))" = "180,180,180" ] ||
  fail "no grey button at the first button's place"
[ "$(screen_pixel $((sounds_x)) $((ping_y - 15)))" = "255,255,255" ] ||
  fail "the selected button is not white"

xdotool mousemove "$ping_x" "$ping_y" click 1
for _ in $(seq 1 200); do
  grep -qx "\[Fixture\] Pressed Ping" "$e2e_tmp/out.txt" && break
  sleep 0.1
done
import -window root "$e2e_artifacts/widgets.png"
grep -qx "\[Fixture\] Pressed Ping" "$e2e_tmp/out.txt" || fail "the click did not reach the button"

# A click beside every button reaches none.
xdotool mousemove $((X + 20)) $((Y + 580)) click 1
sleep 0.5
[ "$(grep -c "^\[Fixture\] Pressed" "$e2e_tmp/out.txt")" = 1 ] || fail "a click off the buttons pressed one"

close_game_window
echo ok
