#!/usr/bin/env bash
# Runs one test program on an X server of its own: tests running in parallel on one server take the
# keyboard focus from each other's windows (X focus follows the last window that asked for it) and see
# each other's repaints. Without Xvfb the program runs on whatever display there is.
set -uo pipefail
if ! command -v Xvfb >/dev/null; then
  exec "$@"
fi

scratch="$(mktemp -d)"
mkfifo "$scratch/display"
# -displayfd picks a free display number and writes it once the server is ready.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
server=$!
stop() {
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -rf "$scratch"
}
trap stop EXIT

if read -r number <"$scratch/display" && [ -n "$number" ]; then
  export DISPLAY=":$number"
fi
"$@"
