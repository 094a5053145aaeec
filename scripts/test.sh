#!/usr/bin/env bash
# Builds everything and runs every test with CTest (under Xvfb when there is no display).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$(bash "$root/scripts/configure.sh" | tail -n 1)"

cmake --build "$build_dir"

# Tests never see the real user's folders.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share" \
       XDG_CACHE_HOME="$scratch/home/.cache" XDG_STATE_HOME="$scratch/home/.local/state"
mkdir -p "$HOME"

jobs="$(nproc)"
run_ctest=(ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" "$@")
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run --auto-servernum --server-args="-screen 0 1920x1080x24" "${run_ctest[@]}"
else
  "${run_ctest[@]}"
fi
