# Sourced by the runs once $here, $out and $display are set: a home and the sequencer stand-in in
# $out, an X server with Openbox and a dummy JACK server, stopped on exit with whatever else the run
# adds to `pids`. REPRO_JACK names the JACK server (the default one when unset), so that runs on
# other displays need not share one.
mkdir -p "$out/home" "$out/run" "$out/session"
chmod 700 "$out/run"
export HOME="$out/home" XDG_CONFIG_HOME="$out/home/.config" XDG_RUNTIME_DIR="$out/run" DISPLAY="$display"
cc -shared -fPIC -O2 -o "$out/seq_stub.so" "$here/seq_stub.c" || exit 1
pids=()
stop() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; }
trap stop EXIT
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >"$out/xvfb.log" 2>&1 & pids+=($!)
sleep 1
kill -0 "${pids[0]}" 2>/dev/null || { echo "no X server on $display: another one runs there?" >&2; exit 1; }
openbox --sm-disable >"$out/openbox.log" 2>&1 & pids+=($!)
[ -n "${REPRO_JACK:-}" ] && export JACK_DEFAULT_SERVER="$REPRO_JACK"
jackd ${REPRO_JACK:+-n "$REPRO_JACK"} --no-realtime -d dummy -r 48000 -p 512 >"$out/jack.log" 2>&1 & pids+=($!)
# Qtractor shows an error in place of the session without a JACK server to join.
jack_wait -w -t 10 >/dev/null 2>&1 || { echo "no JACK server: another one runs already?" >&2; exit 1; }
sleep 1
