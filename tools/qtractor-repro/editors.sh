# Sourced by run.sh for REPRO_MODE=value and REPRO_MODE=editors: a session with two tracks, each with the
# plug-in, both editors open beside the main window.
#   value:   click the track list (below the tracks), Control+click the MIX knob of Audio 1's editor 0.1 s to
#            0.5 s later, type a digit 0.5 s to 1 s later, Escape.
#   editors: click a track's name (the host hands the keyboard to that track's editor), Control+click the MIX
#            knob of the other track's editor 0.1 s to 0.5 s later, type a digit 0.5 s to 1 s later, Escape;
#            the tracks take turns.
# Before Escape the screen is read where each editor's value field opens over its MIX knob (glyphs.c): a
# field that took the digit shows one glyph; it opens showing its value, "100", and the knob's face shows
# more and wider ones.

# The plug-in lists of the tracks' mixer strips at known places: a double-click opens each editor.
xdotool windowsize "$main" 1024 768 windowmove "$main" 449 163; sleep 1
editors=()
for track in 1 2; do
  xdotool mousemove 630 $((342 + (track - 1) * 96)) click --repeat 2 --delay 80 1
  for _ in $(seq 60); do editor=$(window "SOLVARK - Audio $track"); [ -n "$editor" ] && break; sleep 0.5; done
  [ -n "$editor" ] || { echo "the editor of Audio $track did not open" >&2; exit 1; }
  sleep 2
  # Out of the way of the next track's plug-in list.
  xdotool windowmove "$editor" 950 $((80 + (track - 1) * 520)); sleep 1
  editors+=("$editor")
done
xdotool windowsize "$main" 900 700 windowmove "$main" 0 0; sleep 1
"$out/focus_watch" >>"$out/focus.log" 2>&1 & pids+=($!)

trackList=(79 396)
names=("50 132" "50 228")
mix=("1639 211" "1639 730")
fields=("1601 201 76 20" "1601 720 76 20")
# glyphs prints the count of glyphs and their width: a lone digit is one glyph a few pixels wide.
one_glyph() { [ "$1" -eq 1 ] && [ "$2" -le 12 ]; }
short() { sleep "$(awk -v s=$RANDOM 'BEGIN { srand(s); printf "%.3f", 0.1 + rand() * 0.4 }')"; }
long() { sleep "$(awk -v s=$RANDOM 'BEGIN { srand(s); printf "%.3f", 0.5 + rand() * 0.5 }')"; }
lost=0 elsewhere=0
for i in $(seq "$cycles"); do
  digit=$((i % 10))
  if [ "$mode" = value ]; then
    clicked=0
    mark "cycle $i track list"; xdotool mousemove "${trackList[@]}" click 1
  else
    clicked=$((i % 2)) named=$((1 - i % 2))
    mark "cycle $i name of Audio $((named + 1))"; xdotool mousemove ${names[$named]} click 1
  fi
  short
  mark "cycle $i Control+click MIX of Audio $((clicked + 1))"
  xdotool mousemove ${mix[$clicked]} keydown ctrl click 1 keyup ctrl
  long
  mark "cycle $i type $digit"; xdotool type --delay 0 "$digit"
  sleep 0.3
  # What each editor's value field shows, where it opens over the MIX knob: one glyph is the digit.
  shown=$("$out/glyphs" ${fields[$clicked]}) other=$("$out/glyphs" ${fields[$((1 - clicked))]})
  xdotool key Escape; sleep 0.3
  if one_glyph $shown; then
    mark "cycle $i: the field took $digit"
  elif one_glyph $other; then
    elsewhere=$((elsewhere + 1)); mark "cycle $i: $digit in the other editor's field"
    echo "cycle $i: $digit in the other editor's field"
  else
    lost=$((lost + 1)); mark "cycle $i: $digit lost (the field shows $shown)"; echo "cycle $i: $digit lost"
  fi
done
echo "$mode: lost $lost and $elsewhere in another field, of $cycles digits; logs in $out (focus.log)"
