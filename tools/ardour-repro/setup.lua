-- Phase 2: open the session, insert the plug-in on the track, set a few
-- parameters, export, save and close.
-- arg[1] = session folder, arg[2] = session name, arg[3] = variant
-- (solvark, acomp or none), arg[4] = export folder, arg[5] = seconds
AudioEngine:set_backend ("None (Dummy)", "", "")
assert (load_session (arg[1], arg[2]), "session not loaded")
local variant = arg[3]
local route = Session:route_by_name ("Drums")
assert (not route:isnil (), "no track")

if variant ~= "none" then
  local proc
  if variant == "solvark" then
    proc = ARDOUR.LuaAPI.new_plugin (Session, "SOLVARK", ARDOUR.PluginType.VST3, "")
  else
    proc = ARDOUR.LuaAPI.new_plugin (Session, "urn:ardour:a-comp#stereo", ARDOUR.PluginType.LV2, "")
  end
  assert (not proc:isnil (), "plug-in not found")
  assert (route:add_processor_by_index (proc, 0, nil, true) == 0, "plug-in not inserted")
  if variant == "solvark" then
    -- mode DRUMS, amount 6.5, mix 80 %, then the offline 4x switch off and 2x oversampling
    ARDOUR.LuaAPI.set_processor_param (proc, 0, 2 / 7)
    ARDOUR.LuaAPI.set_processor_param (proc, 1, 0.65)
    ARDOUR.LuaAPI.set_processor_param (proc, 3, 0.8)
    ARDOUR.LuaAPI.set_processor_param (proc, 11, 0)
    ARDOUR.LuaAPI.set_processor_param (proc, 10, 0.5)
  else
    -- attack, release, knee, ratio, threshold, makeup
    ARDOUR.LuaAPI.set_processor_param (proc, 3, 4)
    ARDOUR.LuaAPI.set_processor_param (proc, 4, -20)
  end
  print ("REPRO params " .. repro_params (proc))
  proc = nil
end
route = nil
collectgarbage ()

assert (repro_export (arg[4], "setup", tonumber (arg[5])), "export failed")
print ("REPRO exported setup")
Session:save_state ("", false, false, false, false, false)
collectgarbage ()
close_session ()
print ("REPRO saved")
repro_exit ()
