#!/usr/bin/env bash
# Shared by build.sh and test.sh: installs what is missing and configures the build folder.
# SOLVARK_SANITIZE=address|thread and SOLVARK_BUILD_TYPE=Debug pick a checking build in its own
# folder (build-asan, build-tsan, build-debug, ...); SOLVARK_BUILD_DIR overrides the folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sanitize="${SOLVARK_SANITIZE:-}"
build_type="${SOLVARK_BUILD_TYPE:-Release}"

suffix=""
case "$sanitize" in
  "") ;;
  address) suffix="-asan" ;;
  thread) suffix="-tsan" ;;
  *) echo "configure: SOLVARK_SANITIZE must be address or thread, not '$sanitize'" >&2; exit 1 ;;
esac
case "$build_type" in
  Release) ;;
  Debug | RelWithDebInfo) suffix="$suffix-$(tr '[:upper:]' '[:lower:]' <<<"$build_type")" ;;
  *) echo "configure: SOLVARK_BUILD_TYPE must be Release, Debug or RelWithDebInfo" >&2; exit 1 ;;
esac
build_dir="${SOLVARK_BUILD_DIR:-$root/build$suffix}"

bash "$root/scripts/setup.sh"

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DSOLVARK_SANITIZE="$sanitize"
fi
echo "$build_dir"
