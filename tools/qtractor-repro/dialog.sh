# The dialog mode of run.sh (REPRO_MODE=dialog), sourced by it once the editor shows its browser:
# each cycle clicks the Name field of Qtractor's Track dialog, lets the mouse pass over the editor,
# types a capital letter for the host, then clicks the browser's search field and types a small
# letter there. Counts the letters lost in the plug-in, the host's letters the plug-in took, the
# host's letters lost, and the times the X focus went into the plug-in's window with no click into it.

# The Track dialog (double-click on the track's name), below the main window, beside the editor.
xdotool mousemove 60 132 click --repeat 2 --delay 80 1
for _ in $(seq 20); do dialog=$(window "Track — Qtractor"); [ -n "$dialog" ] && break; sleep 0.5; done
[ -n "$dialog" ] || { echo "the Track dialog did not open" >&2; exit 1; }
xdotool windowmove "$dialog" 300 720; sleep 1
name=(494 804)
over_editor=(1000 900) # the editor's panel, beside the browser
uppers=ABCDEFGHIJKLMNOPQRSTUVWXYZ
random() { awk -v s=$RANDOM -v a="$1" -v b="$2" 'BEGIN { srand(s); printf "%.3f", a + rand() * (b - a) }'; }
now() { date +%s.%N | cut -c1-14; }
# The steps of one xdotool run are marked with the times they are due (focus.log is sorted to read).
markAt() { echo "$1 $2" >>"$out/focus.log"; }
count() { printf '%s' "$1" | tr -cd "$2" | wc -c; }
copyName() {
  xdotool mousemove "${name[@]}" click 1; sleep 0.4
  xdotool key ctrl+a; sleep 0.3; xdotool key ctrl+c; sleep 0.5
  local text=""
  for _ in 1 2 3 4 5 6; do text=$(timeout 2 xclip -o -selection clipboard 2>/dev/null) && [ -n "$text" ] && [ "$text" != "$previous" ] && break; sleep 0.5; done
  echo "$text"
}

xdotool mousemove "${name[@]}" click 1; sleep 0.5; xdotool key ctrl+a BackSpace; sleep 0.3
settle; xdotool key ctrl+a BackSpace; sleep 0.3
lost=0 taken=0 hostLost=0 expected="" hostExpected="" previous=""
for i in $(seq "$cycles"); do
  letter=${letters:$(((i - 1) % 26)):1} upper=${uppers:$(((i - 1) % 26)):1}
  # One xdotool run, so the steps keep their pauses: the letter typed into the plug-in, the Name field
  # clicked soon after, the mouse over the editor 30 to 450 ms later, the host's letter typed.
  typing=$(random 0.25 0.45) back=$(random 0.1 0.3) over=$(random 0.03 0.45) rest=$(random 0.1 0.3)
  at=$(now)
  markAt "$at" "cycle $i field"
  markAt "$(awk -v t="$at" -v a="$typing" -v b="$back" 'BEGIN { printf "%.3f", t + a + b }')" "cycle $i name"
  if [ "$mode" = busy ]; then
    # Qtractor's main thread busy from before the click into the search field until after the click on
    # the Name field: both are handled late, together. Then the host's letter, then the plug-in's.
    kill -STOP "$host"
    xdotool mousemove "${field[@]}" click 1 sleep "$typing" mousemove "${name[@]}" click 1 sleep "$back"
    kill -CONT "$host"
    sleep 1; xdotool key "shift+$letter"; sleep "$rest"
    mark "cycle $i again field"; xdotool mousemove "${field[@]}" click 1 sleep "$typing" key "$letter"
  else
    xdotool mousemove "${field[@]}" click 1 sleep "$typing" key "$letter" sleep "$back" \
      mousemove "${name[@]}" click 1 sleep "$over" mousemove "${over_editor[@]}" sleep "$rest" key "shift+$letter"
  fi
  pause
  expected+=$letter hostExpected+=$upper
  if [ $((i % 20)) -eq 0 ] || [ "$i" -eq "$cycles" ]; then
    sleep 0.3; mark "check field"; settle; got=$(copy); previous=$got
    mark "check name"; hostGot=$(copyName); previous=$hostGot
    echo "cycles to $i: the field holds $got (typed $expected), the Name field $hostGot (typed $hostExpected)"
    mark "cycles to $i: field $got, typed $expected; Name $hostGot, typed $hostExpected"
    lost=$((lost + ${#expected} - $(count "$got" a-z)))
    taken=$((taken + $(count "$got" A-Z)))
    hostLost=$((hostLost + ${#hostExpected} - $(count "$hostGot" A-Z)))
    expected="" hostExpected=""
    xdotool key BackSpace; sleep 0.3
    mark "check field"; settle; xdotool key ctrl+a BackSpace; sleep 0.3
  fi
done
# A click into the plug-in's window makes the window manager focus the editor's window first, and the
# plug-in takes the keyboard from there (the watch may miss that step). So a move into the plug-in's
# window straight from another window, between a click on the Name field and the next click on the
# search field (marked when due: xdotool may start late), had no click into the plug-in.
moves=$(tr -d '\000' <"$out/focus.log" | sort -n | awk -v plug="$plug" -v editor="$editor" '
  / name$/ { host = 1 } / field$/ { host = 0 }
  $2 == "focus" { if (host && $3 == plug && last != plug && last != editor) n++; last = $3 } END { print n + 0 }')
echo "lost $lost of $cycles letters in the plug-in, took $taken of the host's letters, the host lost $hostLost;" \
  "the focus went into the plug-in $moves times with no click there; logs in $out"
