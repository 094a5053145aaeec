#!/usr/bin/env bash
# Reproduces the reopen-and-export runs in Ardour 7 (Debian's `ardour` package),
# headless: ardour7-lua, the dummy backend, 48 kHz. Each run builds a session
# with a stereo drum track, inserts the plug-in (or Ardour's own compressor, or
# nothing), sets a few parameters, exports and saves; then reopens the session,
# prints the plug-in's parameters and exports again.
#
#   run.sh VARIANT RUNS [SOLVARK.vst3]     VARIANT: solvark | acomp | none
#
# Environment: REPRO_JOBS (parallel runs, default 2), REPRO_SECONDS (length,
# default 20), REPRO_PRELOAD (LD_PRELOAD for Ardour, e.g. the ASan runtime),
# REPRO_ENV (extra VAR=value words for Ardour, e.g. ASAN_OPTIONS=...),
# REPRO_OUT (folder for logs and results; default a new temporary folder),
# REPRO_PLAY=1 (play the range in real time in place of each export),
# REPRO_TIMEOUT (seconds per Ardour process, default 300).
# HOME and the XDG folders point into the output folder: nothing touches the
# user's own folders.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
variant="${1:?variant: solvark, acomp or none}"
runs="${2:?number of runs}"
bundle="${3:-$here/../../build/SOLVARK_artefacts/Release/VST3/SOLVARK.vst3}"
jobs="${REPRO_JOBS:-2}"
seconds="${REPRO_SECONDS:-20}"
limit="${REPRO_TIMEOUT:-300}"
out="${REPRO_OUT:-$(mktemp -d /tmp/ardour-repro.XXXXXX)}"
rate=48000

for tool in ardour7-lua sox python3; do
  command -v "$tool" > /dev/null || { echo "missing $tool (apt-get install ardour sox)" >&2; exit 2; }
done
[ "$variant" != solvark ] || [ -d "$bundle" ] || { echo "no plug-in bundle at $bundle" >&2; exit 2; }

mkdir -p "$out"
base="$out/base-home"
rm -rf "$base"
mkdir -p "$base/.vst3" "$base/.config/ardour7/export" "$base/.cache" "$base/.local/share"
if [ "$variant" = solvark ]; then
  cp -R "$bundle" "$base/.vst3/SOLVARK.vst3"
  # The scanner stores whole seconds: a bundle with a fractional mtime would
  # look newer than its cache entry and be skipped.
  find "$base/.vst3" -exec touch -d "@$(($(date +%s) - 10))" {} +
fi
cat > "$base/.config/ardour7/export/repro-float.preset" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="5d7a5bd4-5a4a-4a47-9bb5-5b6e7c0f0a01" name="Repro 32-bit float">
  <ExportFormat id="20b4ab09-6452-4cb3-bd66-b921cdbd2942"/>
  <ExportFilename>
    <Folder relative="1" path="export"/>
    <Field name="label" enabled="1"/>
    <Field name="session" enabled="0"/>
    <Field name="snapshot" enabled="0"/>
    <Field name="timespan" enabled="0"/>
    <Field name="revision" enabled="0"/>
    <Field name="time" enabled="0" value="T_None"/>
    <Field name="date" enabled="0" value="D_None"/>
  </ExportFilename>
</ExportPreset>
XML

with_home() {
  local home="$1"
  shift
  env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
      XDG_DATA_HOME="$home/.local/share" XDG_STATE_HOME="$home/.local/state" "$@"
}

# The helpers go in front of each phase's script (Ardour's Lua has no module path).
for phase in setup reopen; do
  cat "$here/export.lua" "$here/$phase.lua" > "$out/$phase.lua"
done

# The drum recording: two different mono channels.
frames=$((seconds * rate))
sox -q -n -r $rate -b 32 -e floating-point "$out/L.wav" synth "$seconds" pinknoise tremolo 4 100 gain -6
sox -q -n -r $rate -b 32 -e floating-point "$out/R.wav" synth "$seconds" sine 60 tremolo 2 100 gain -3

ardour() {
  local home="$1" log="$2"
  shift 2
  local extra=()
  [ -n "${REPRO_PRELOAD:-}" ] && extra+=("LD_PRELOAD=$REPRO_PRELOAD")
  [ -n "${REPRO_PLAY:-}" ] && extra+=("REPRO_PLAY=1")
  # shellcheck disable=SC2206
  [ -n "${REPRO_ENV:-}" ] && extra+=($REPRO_ENV)
  with_home "$home" env "${extra[@]}" timeout -k 10 "$limit" ardour7-lua "$@" >> "$log" 2>&1
}

one_run() {
  local n="$1"
  local dir="$out/run-$n"
  rm -rf "$dir"
  mkdir -p "$dir"
  cp -a "$base" "$dir/home"
  local log="$dir/log.txt"
  # Ardour reads VST3 plug-ins from its scan cache only, keyed by the bundle's path.
  if [ "$variant" = solvark ]; then
    with_home "$dir/home" env LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 /usr/lib/ardour7/ardour-vst3-scanner \
      -f -q "$dir/home/.vst3/SOLVARK.vst3" >> "$log" 2>&1 || echo "VST3 scan failed" >> "$log"
  fi
  local phase rc=0
  for phase in create setup reopen; do
    echo "=== $phase" >> "$log"
    case $phase in
      create) ardour "$dir/home" "$log" "$here/create.lua" "$dir/repro" repro; rc=$? ;;
      setup)
        python3 "$here/place_region.py" "$dir/repro" repro "$out/L.wav" "$out/R.wav" $frames $rate >> "$log" 2>&1 &&
          ardour "$dir/home" "$log" "$out/setup.lua" "$dir/repro" repro "$variant" "$dir/export-$phase" "$seconds"
        rc=$? ;;
      reopen) ardour "$dir/home" "$log" "$out/reopen.lua" "$dir/repro" repro "$dir/export-$phase" "$seconds"; rc=$? ;;
    esac
    echo "=== $phase rc=$rc" >> "$log"
    [ $rc -eq 0 ] || break
  done
  local verdict=ok
  if grep -q -E 'free\(\)|munmap_chunk|double free|corrupted|malloc\(\)|ERROR: AddressSanitizer|WARNING: ThreadSanitizer' "$log"; then
    verdict=abort
  elif [ $rc -eq 124 ] || [ $rc -eq 137 ]; then
    verdict=hang # timed out (137: it ignored the TERM)
  elif [ $rc -ge 128 ]; then
    verdict=abort
  elif [ $rc -ne 0 ]; then
    verdict=fail
  fi
  echo "$n $variant $phase rc=$rc $verdict" | tee -a "$out/results.txt"
}

: > "$out/results.txt"
active=0
for n in $(seq 1 "$runs"); do
  one_run "$n" &
  active=$((active + 1))
  if [ $active -ge "$jobs" ]; then
    wait -n
    active=$((active - 1))
  fi
done
wait

aborts=$(grep -c ' abort$' "$out/results.txt")
hangs=$(grep -c ' hang$' "$out/results.txt")
fails=$(grep -c ' fail$' "$out/results.txt")
echo "variant=$variant runs=$runs aborts=$aborts hangs=$hangs other-failures=$fails logs=$out"
