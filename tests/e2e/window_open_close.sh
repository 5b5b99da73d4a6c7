# A real window under Xvfb: it shows the letterboxed content and closing it exits cleanly.
source "$(dirname "$0")/lib/common.sh"
start_xvfb 1280x800x24

data="$e2e_tmp/data"
start_game_window --data-dir "$data"
# Let a few frames draw.
wait_for_line "Show scene Loading" "$e2e_tmp/out.txt" || true
eval "$(xdotool getwindowgeometry --shell "$window")"
# The 960 x 600 window holds the whole 320 x 200 content: Loading's white
# backdrop once the first fade-in is over (a slow machine takes longer).
centre=""
for _ in $(seq 1 300); do
  # Right and low: clear of the studio logo in the middle and at the left.
  centre=$(screen_pixel $((X + WIDTH * 3 / 4)) $((Y + HEIGHT * 4 / 5)))
  [ "$centre" = "255,255,255" ] && break
  sleep 0.1
done
import -window root "$e2e_artifacts/window.png"
[ "$centre" = "255,255,255" ] || fail "window centre is $centre, expected the white backdrop"

close_game_window
grep -qx "\[System\] applicationExit" "$e2e_tmp/out.txt" || fail "no applicationExit"
echo ok
