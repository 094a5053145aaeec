#!/usr/bin/env bash
# Checks the C++ formatting, builds everything and runs every test with CTest (under Xvfb when there is
# no display). SOLVARK_SANITIZE=address (ASan+UBSan) or thread (TSan), and SOLVARK_BUILD_TYPE=Debug,
# run the same suite in a checking build of its own (see README).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$(bash "$root/scripts/configure.sh" | tail -n 1)"

bash "$root/scripts/check-format.sh"

# The sanitizers' settings hold for the tools the build runs as well as for the tests.
supp="$root/tests/sanitizers"
case "${SOLVARK_SANITIZE:-}" in
  address)
    # intercept_tls_get_addr=0: a test that hosts the VST3 bundle unloads it again, and the leak check
    # at exit then walks that module's stale thread-local blocks and crashes.
    export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:strict_init_order=1:check_initialization_order=1:intercept_tls_get_addr=0"
    export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
    ;;
  thread)
    # No lock-order checking: JUCE's message-manager lock, taken on the message thread, never leaves
    # its mutex (see tsan.supp), and after 64 of them TSan's lock-order tracker aborts the program.
    export TSAN_OPTIONS="halt_on_error=0:detect_deadlocks=0:suppressions=$supp/tsan.supp:print_suppressions=0"
    ;;
esac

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
