#!/bin/bash
# Clicks back and forth between Qtractor's main window and the search field of SOLVARK's preset
# browser, typing one letter after each click into the field, and counts the letters the field lost.
# Usage: tools/qtractor-repro/run.sh CYCLES [path/to/SOLVARK.clap]   (see README.md; REPRO_MODE=dialog:
# a host dialog's field in turn with the search field, dialog.sh; busy: the same with Qtractor stopped
# across the two clicks; value or editors: a value field in one of two editors, editors.sh)
set -u
cycles=${1:-100}
mode=${REPRO_MODE:-field}
session=session.qtr
case $mode in value | editors) session=session2.qtr ;; esac
plugin=$(realpath "${2:-build/SOLVARK_artefacts/Release/CLAP/SOLVARK.clap}")
here=$(cd "$(dirname "$0")" && pwd)
out=${REPRO_OUT:-$(mktemp -d /tmp/qtractor-repro.XXXXXX)}
display=${REPRO_DISPLAY:-:77}
# A JACK server of this display's own, beside runs on other displays.
export REPRO_JACK=${REPRO_JACK:-solvark-repro${display#:}}
source "$here/servers.sh"
cc -O2 -o "$out/focus_watch" "$here/focus_watch.c" -lX11 || exit 1
cc -O2 -o "$out/glyphs" "$here/glyphs.c" -lX11 || exit 1
sed "s#@PLUGIN@#$plugin#; s#@DIR@#$out/session#" "$here/$session" > "$out/session/focus.qtr"
LD_PRELOAD="$out/seq_stub.so" qtractor "$out/session/focus.qtr" >"$out/qtractor.log" 2>&1 & pids+=($!)
host=$!

window() { xwininfo -root -tree | awk -v name="$1" 'index($0, name) {print $1; exit}'; }
mark() { echo "$(date +%s.%N | cut -c1-14) $*" >>"$out/focus.log"; }
for _ in $(seq 60); do main=$(window "focus.qtr — Qtractor"); [ -n "$main" ] && break; sleep 0.5; done
sleep 2
case $mode in value | editors) . "$here/editors.sh"; exit ;; esac
# The main window where the track's plug-in list is at a known place: double-click opens the editor.
xdotool windowsize "$main" 1024 768 windowmove "$main" 449 163; sleep 1
xdotool mousemove 630 342 click --repeat 2 --delay 80 1
for _ in $(seq 60); do editor=$(window "SOLVARK - Audio 1"); [ -n "$editor" ] && break; sleep 0.5; done
sleep 2
# Side by side: the main window's Messages pane at (396, 620), the editor at (950, 600).
xdotool windowsize "$main" 900 700 windowmove "$main" 0 0; sleep 0.5
xdotool windowmove "$editor" 950 600; sleep 0.5
xdotool windowactivate "$editor"; sleep 1
xdotool mousemove 1200 619 click 1; sleep 1.5 # the preset name: the browser opens
plug=$(xwininfo -children -id "$editor" | awk '/^ +0x/{print $1; exit}')
"$out/focus_watch" >>"$out/focus.log" 2>&1 & pids+=($!)

field=(1590 655)
messages=(396 620)
letters=abcdefghijklmnopqrstuvwxyz
pause() { sleep "$(awk -v s=$RANDOM 'BEGIN { srand(s); printf "%.3f", 0.25 + rand() * 0.35 }')"; }
# Clicks the field until the plug-in's window has the keyboard (between the counted cycles).
settle() {
  for _ in 1 2 3 4 5; do
    xdotool mousemove "${field[@]}" click 1; sleep 0.6
    [ "$(printf 0x%x "$(xdotool getwindowfocus)")" = "$plug" ] && return
  done
}
copy() {
  xdotool key ctrl+a; sleep 0.3; xdotool key ctrl+c; sleep 0.5
  local text=""
  for _ in 1 2 3 4 5 6; do text=$(timeout 2 xclip -o -selection clipboard 2>/dev/null) && [ -n "$text" ] && [ "$text" != "$previous" ] && break; sleep 0.5; done
  echo "$text"
}
case $mode in dialog | busy) . "$here/dialog.sh"; exit ;; esac
settle; xdotool key ctrl+a BackSpace; sleep 0.3
lost=0 expected="" previous=""
for i in $(seq "$cycles"); do
  letter=${letters:$(((i - 1) % 26)):1}
  mark "cycle $i messages"; xdotool mousemove "${messages[@]}" click 1; pause
  mark "cycle $i field"; xdotool mousemove "${field[@]}" click 1; pause
  mark "cycle $i type $letter"; xdotool type --delay 0 "$letter"; pause
  expected+=$letter
  # Checked in blocks of 20, so the caret stays at the end of the text the click lands on.
  if [ $((i % 20)) -eq 0 ] || [ "$i" -eq "$cycles" ]; then
    sleep 0.3; settle; got=$(copy); previous=$got
    echo "cycles to $i: typed $expected, the field holds $got"
    mark "cycles to $i: typed $expected, the field holds $got"
    lost=$((lost + ${#expected} - ${#got})); expected=""
    xdotool key BackSpace; sleep 0.3
  fi
done
echo "lost $lost of $cycles letters; logs in $out (focus.log: X focus and active window by time)"
