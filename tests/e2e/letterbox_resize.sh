# A real window made wider than the content, then taller: the bars beside and
# above the content are dark (the border strips, or the black behind them),
# never the white of an unlaid bar, and nothing the first screen draws (its
# particles neither) reaches into them, for as long as we look.
source "$(dirname "$0")/lib/common.sh"
start_xvfb 1600x1000x24

start_game_window --data-dir "$e2e_tmp/data"
# A first start: the language choice follows the loading screen.
wait_for_line "Show scene Language" "$e2e_tmp/out.txt" || fail "the language choice never showed"

# Resizes the window and waits until the server reports the new size.
resize() {
  xdotool windowsize "$window" "$1" "$2"
  xdotool windowmove "$window" 0 0
  for _ in $(seq 1 100); do
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ] && [ "$X" = 0 ] && [ "$Y" = 0 ] && return 0
    sleep 0.1
  done
  fail "the window stayed ${WIDTH}x${HEIGHT}, asked for $1x$2"
}

# Whether an "r,g,b" is dark: no channel above 48.
dark() {
  local r g b
  IFS=, read -r r g b <<<"$1"
  [ "$r" -le 48 ] && [ "$g" -le 48 ] && [ "$b" -le 48 ]
}

# The brightest red, green and blue of a region ("WxH+X+Y") of a screenshot.
brightest() {
  convert "$1" -crop "$2" +repage -format '%[fx:round(255*maxima.r)],%[fx:round(255*maxima.g)],%[fx:round(255*maxima.b)]' info:
}

# Every pixel of the bars (regions of the window, which stands at 0, 0) is
# dark in each of a few screenshots; the content in the middle is not.
check_bars() {
  local name=$1 inside=$2
  shift 2
  local shot="$e2e_tmp/shot.png" seen
  # The game lays the strips again on the first frame at the new size.
  sleep 1
  for round in $(seq 1 6); do
    import -window root "$shot"
    for region in "$@"; do
      seen=$(brightest "$shot" "$region")
      if ! dark "$seen"; then
        cp "$shot" "$e2e_artifacts/letterbox-$name.png"
        fail "$name bar $region reaches $seen in round $round, expected dark"
      fi
    done
    sleep 0.2
  done
  cp "$shot" "$e2e_artifacts/letterbox-$name.png"
  seen=$(brightest "$shot" "$inside")
  dark "$seen" && fail "the content $inside is no brighter than $seen: nothing was drawn"
  true
}

# 1440 x 600: the content is 960 wide at three pixels a unit, between
# 240-pixel bars left and right (their last pixels next to it left out).
resize 1440 600
check_bars sides 200x200+620+200 236x600+0+0 236x600+1204+0

# 960 x 900: the content is 600 high, between 150-pixel bars above and below.
resize 960 900
check_bars top-and-bottom 200x200+380+350 960x146+0+0 960x146+0+754

close_game_window
echo ok
