-- wrk: with QX_PACE_MS set, each connection waits that long between its
-- requests, so the load offers a fixed rate instead of as many as the server takes.
local pace = tonumber(os.getenv("QX_PACE_MS") or "")
if pace then
  function delay() return pace end
end
