#!/bin/bash
# Turns the offline 4x render on and off from the editor's main menu in Qtractor, which changes the
# latency each time, and counts how often Qtractor closed the editor and how often a session saved
# right after the change holds the plug-in switched off; then reopens the last session and saves it
# again, to see whether the plug-in came back switched on.
# Usage: tools/qtractor-repro/latency.sh CYCLES [path/to/SOLVARK.clap]   (see README.md)
set -u
cycles=${1:-10}
plugin=$(realpath "${2:-build/SOLVARK_artefacts/Release/CLAP/SOLVARK.clap}")
here=$(cd "$(dirname "$0")" && pwd)
out=${REPRO_OUT:-$(mktemp -d /tmp/qtractor-latency.XXXXXX)}
display=${REPRO_DISPLAY:-:77}
source "$here/servers.sh"
session="$out/session/focus.qtr"
sed "s#@PLUGIN@#$plugin#; s#@DIR@#$out/session#" "$here/session.qtr" >"$session"

window() { xwininfo -root -tree | awk -v name="$1" 'index($0, name) {print $1; exit}'; }
qtractor_pid=""
start_qtractor() {
  LD_PRELOAD="$out/seq_stub.so" qtractor "$session" >>"$out/qtractor.log" 2>&1 &
  qtractor_pid=$!
  main=""
  for _ in $(seq 60); do main=$(window "$session"); [ -n "$main" ] && break; sleep 0.5; done
  sleep 2
  xdotool windowsize "$main" 1024 768 windowmove "$main" 449 163; sleep 1
}
# Double-clicks the plug-in in the track's list; the editor opens at the same place each time.
open_editor() {
  xdotool mousemove 630 342 click --repeat 2 --delay 80 1
  for _ in $(seq 40); do [ -n "$(window "SOLVARK - Audio 1")" ] && break; sleep 0.25; done
  sleep 1.5
}
save() {
  xdotool windowactivate --sync "$main"; sleep 0.5; xdotool key ctrl+s; sleep 2
  grep -o "<activated>[^<]*</activated>" "$session" | head -1
}

start_qtractor
open_editor
closed=0 off=0
for i in $(seq "$cycles"); do
  # The main menu, then its "Offline render 4x" row, from where Qtractor put the editor.
  # Saving brought the main window over the editor.
  editor=$(window "SOLVARK - Audio 1")
  xdotool windowactivate --sync "$editor"; sleep 0.5
  read -r x y < <(xwininfo -id "$editor" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {print x, $NF}')
  xdotool mousemove $((x + 933)) $((y + 19)) click 1; sleep 1.2
  xdotool mousemove $((x + 989)) $((y + 310)) click 1
  gone=""
  for t in $(seq 20); do
    sleep 0.1
    [ -z "$(window "SOLVARK - Audio 1")" ] && { gone="$t"; break; }
  done
  if [ -n "$gone" ]; then
    closed=$((closed + 1))
    echo "cycle $i: the editor closed $((gone * 100)) ms after the change"
  fi
  sleep 1
  state=$(save)
  [ "$state" = "<activated>0</activated>" ] && off=$((off + 1))
  echo "cycle $i: saved $state, offline 4x $(grep -o 'Offline Render 4x"[^>]*>[^<]*' "$session" | sed 's/.*>//')"
  [ -n "$gone" ] && open_editor
done
echo "editor closed in $closed of $cycles changes; the session saved the plug-in switched off $off of $cycles times"

# Reopen the last session and save it again: the plug-in's switch as Qtractor restored it.
kill "$qtractor_pid"; wait "$qtractor_pid" 2>/dev/null; sleep 1
start_qtractor
echo "reopened, saved again: $(save)"
kill "$qtractor_pid"; wait "$qtractor_pid" 2>/dev/null
echo "logs in $out"
