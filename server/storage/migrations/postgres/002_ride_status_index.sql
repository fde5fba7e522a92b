-- Finds a player's rides still waiting for a ghost without reading all his rides.
CREATE INDEX rides_awaiting ON rides(profile, status, created_at);
