-- Phase 3: reopen the saved session, check the plug-in's state, export again.
-- arg[1] = session folder, arg[2] = session name, arg[3] = export folder, arg[4] = seconds
AudioEngine:set_backend ("None (Dummy)", "", "")
assert (load_session (arg[1], arg[2]), "session not loaded")
local route = Session:route_by_name ("Drums")
assert (not route:isnil (), "no track")
local proc = route:nth_plugin (0)
if not proc:isnil () then
  print ("REPRO reopened " .. repro_params (proc) .. " latency=" .. proc:signal_latency ())
end
proc = nil
route = nil
collectgarbage ()

assert (repro_export (arg[3], "reopen", tonumber (arg[4])), "export failed")
print ("REPRO exported reopen")
collectgarbage ()
close_session ()
print ("REPRO closed")
repro_exit ()
