-- Prepended to setup.lua and reopen.lua by run.sh: renders the session range to a 32-bit float file.
-- Ardour 7.3 frees an export object's channel configuration twice when Lua
-- collects it (a double free in PortExportChannel's destructor, with or
-- without any plug-in), and its Lua tool aborts when a route or an export
-- object is collected during close_session. So export objects are never
-- collected: they stay in `repro_kept`, every other reference is dropped
-- before close_session, and the phase ends with repro_exit, which leaves
-- without tearing down the Lua state.
repro_kept = {}

function repro_exit ()
  io.stdout:flush ()
  os.exit (0)
end

-- With REPRO_PLAY set, each phase plays the range in real time instead of exporting it.
function repro_export (folder, name, seconds)
  if os.getenv ("REPRO_PLAY") then
    Session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
    Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
    sleep (seconds)
    Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
    sleep (1)
    return true
  end
  local e = Session:simple_export ()
  assert (e:set_preset ("5d7a5bd4-5a4a-4a47-9bb5-5b6e7c0f0a01"), "export preset not found")
  e:set_folder (folder)
  e:set_name (name)
  e:set_range (0, seconds * 48000)
  assert (e:check_outputs (), "export outputs")
  local ok = e:run_export ()
  repro_kept[#repro_kept + 1] = e
  return ok
end

function repro_params (proc)
  local out = {}
  local plug = proc:to_insert ():plugin (0)
  local n = 0
  for i = 0, plug:parameter_count () - 1 do
    if plug:parameter_is_input (i) then
      local v, ok = ARDOUR.LuaAPI.get_processor_param (proc, n, true)
      out[#out + 1] = string.format ("%s=%.4f", plug:parameter_label (i), v)
      n = n + 1
    end
  end
  plug = nil
  return table.concat (out, " ")
end
