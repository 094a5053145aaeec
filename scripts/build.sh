#!/usr/bin/env bash
# Builds both plug-ins in Release and installs them into the user's plug-in folders.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Always the release plug-ins, whatever checking build the environment asks the tests for.
build_dir="$(SOLVARK_SANITIZE= SOLVARK_BUILD_TYPE=Release bash "$root/scripts/configure.sh" | tail -n 1)"

cmake --build "$build_dir" --target solvark_plugins

install_bundle() {
  local src="$1" dest_dir="$2"
  mkdir -p "$dest_dir"
  local dest="$dest_dir/$(basename "$src")"
  rm -rf "$dest"
  cp -R "$src" "$dest"
  echo "installed: $dest"
}

install_bundle "$build_dir/SOLVARK_artefacts/Release/VST3/SOLVARK.vst3" "$HOME/.vst3"
if [ -e "$build_dir/SOLVARK_artefacts/Release/CLAP/SOLVARK.clap" ]; then
  install_bundle "$build_dir/SOLVARK_artefacts/Release/CLAP/SOLVARK.clap" "$HOME/.clap"
fi
