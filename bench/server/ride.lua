-- wrk: one ride report per request, each with a new ride GUID.
-- QX_PLAYERS names a file of "profile device" lines: the reports go round
-- those players, as many players' reports would. Without it, QX_PROFILE and
-- QX_DEVICE name the one reporting player (every report then updates the
-- same profile row, one transaction after the other).
local players = {}
local file = os.getenv("QX_PLAYERS")
if file and file ~= "" then
  for line in io.lines(file) do
    local profile, device = line:match("(%S+)%s+(%S+)")
    if profile then players[#players + 1] = {profile, device} end
  end
end
if #players == 0 then players[1] = {os.getenv("QX_PROFILE"), os.getenv("QX_DEVICE")} end
local counter = 0
local thread_id = 0
-- Each wrk process seeds its own ride GUIDs (load.sh gives it its port and connection count), so
-- several processes never report the same ride.
math.randomseed(tonumber(os.getenv("QX_RIDE_SEED") or "") or os.time())
function setup(thread)
  thread:set("thread_id", math.random(1, 0xffffff))
end
function init(args)
  math.randomseed(thread_id)
  counter = thread_id % #players
end
function request()
  counter = counter + 1
  local player = players[counter % #players + 1]
  local uuid = string.format("%08x-%04x-4%03x-8%03x-%012x", thread_id, counter % 0x10000, math.random(0, 0xfff),
                             math.random(0, 0xfff), counter)
  local body = string.format(
    '{"uuid":"%s","level":"forest01","vehicle":"jeep","distance":50,"time":12.5,"coins":0,"completed":false}', uuid)
  return wrk.format("POST", "/api/simple/ride",
    {["Content-Type"] = "application/json", ["QX-Profile-UUID"] = player[1], ["QX-Device-UUID"] = player[2]}, body)
end
local pace = tonumber(os.getenv("QX_PACE_MS") or "")
if pace then
  if os.getenv("QX_PACE_FIXED") == "1" then
    function delay() return pace end
  else
    -- Gaps drawn from an exponential distribution around the pace: together
    -- the connections send as many independent players would (a Poisson
    -- stream), instead of all of them at the same moment once per pace.
    function delay() return math.floor(-pace * math.log(1 - math.random()) + 0.5) end
  end
end
