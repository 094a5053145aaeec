#!/usr/bin/env bash
# Runs one test program on an X server of its own: tests running in parallel on one server take the
# keyboard focus from each other's windows (X focus follows the last window that asked for it) and see
# each other's repaints. Without Xvfb the program runs on whatever display there is.
# With --window-manager first, Openbox manages that server's windows, as a desktop would (the
# programs that need one wait for it and skip when it is not installed).
# With --no-compositing, the server keeps no picture of covered windows: a window uncovered gets
# Expose events and shows what it paints next, as on an X server without a compositor.
set -uo pipefail
manager=""
server_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --window-manager) manager="$(command -v openbox || true)" ;;
    --no-compositing) server_args+=(-extension Composite) ;;
    *) break ;;
  esac
  shift
done
if ! command -v Xvfb >/dev/null; then
  exec "$@"
fi

scratch="$(mktemp -d)"
mkfifo "$scratch/display"
# -displayfd picks a free display number and writes it once the server is ready.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp "${server_args[@]}" 3>"$scratch/display" >/dev/null 2>&1 &
server=$!
wm=""
stop() {
  if [ -n "$wm" ]; then
    kill "$wm" 2>/dev/null
    wait "$wm" 2>/dev/null
  fi
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -rf "$scratch"
}
trap stop EXIT

if read -r number <"$scratch/display" && [ -n "$number" ]; then
  export DISPLAY=":$number"
  if [ -n "$manager" ]; then
    "$manager" --sm-disable >/dev/null 2>&1 &
    wm=$!
  fi
fi
"$@"
