-- wrk: one ride report per request, each with a new ride GUID.
-- QX_PROFILE and QX_DEVICE name the reporting player.
local profile = os.getenv("QX_PROFILE")
local device = os.getenv("QX_DEVICE")
local counter = 0
local thread_id = 0
function setup(thread)
  thread:set("thread_id", math.random(1, 0xffffff))
end
function request()
  counter = counter + 1
  local uuid = string.format("%08x-%04x-4%03x-8%03x-%012x", thread_id, counter % 0x10000, math.random(0, 0xfff),
                             math.random(0, 0xfff), counter)
  local body = string.format(
    '{"uuid":"%s","level":"forest01","vehicle":"jeep","distance":50,"time":12.5,"coins":0,"completed":false}', uuid)
  return wrk.format("POST", "/api/simple/ride",
    {["Content-Type"] = "application/json", ["QX-Profile-UUID"] = profile, ["QX-Device-UUID"] = device}, body)
end
local pace = tonumber(os.getenv("QX_PACE_MS") or "")
if pace then
  function delay() return pace end
end
