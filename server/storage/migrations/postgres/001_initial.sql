-- Profiles: one per player, bound to the device that created or last recovered it.
CREATE TABLE profiles (
  id BIGSERIAL PRIMARY KEY,
  uuid TEXT NOT NULL UNIQUE,
  device TEXT,
  invite TEXT NOT NULL UNIQUE,
  nick TEXT NOT NULL DEFAULT '',
  avatar TEXT NOT NULL DEFAULT '',
  country TEXT NOT NULL DEFAULT '',
  style TEXT NOT NULL DEFAULT '',
  headgear TEXT NOT NULL DEFAULT '',
  coins BIGINT NOT NULL DEFAULT 0 CHECK (coins >= 0),
  gems BIGINT NOT NULL DEFAULT 0 CHECK (gems >= 0),
  vehicles TEXT NOT NULL DEFAULT '{}',
  coin_doubler_valid BIGINT NOT NULL DEFAULT 0,
  free_gift BIGINT NOT NULL DEFAULT 0,
  gift_gems BIGINT NOT NULL DEFAULT 0,
  gift_message TEXT NOT NULL DEFAULT '',
  daily_day BIGINT NOT NULL DEFAULT 0,
  daily_at BIGINT NOT NULL DEFAULT 0,
  language TEXT NOT NULL DEFAULT '',
  preferences TEXT NOT NULL DEFAULT '{}',
  msg_service TEXT NOT NULL DEFAULT '',
  msg_token TEXT NOT NULL DEFAULT '',
  created_at BIGINT NOT NULL,
  seen_at BIGINT NOT NULL
);
CREATE INDEX profiles_device ON profiles(device);

-- The best score of each level as the player's progress holds it.
CREATE TABLE scores (
  profile BIGINT NOT NULL REFERENCES profiles(id),
  level TEXT NOT NULL,
  progress DOUBLE PRECISION NOT NULL DEFAULT 0,
  completed BIGINT NOT NULL DEFAULT 0,
  distance BIGINT NOT NULL DEFAULT 0,
  time DOUBLE PRECISION NOT NULL DEFAULT 0,
  star1 BIGINT NOT NULL DEFAULT 0,
  star2 BIGINT NOT NULL DEFAULT 0,
  star3 BIGINT NOT NULL DEFAULT 0,
  seen_rank BIGINT NOT NULL DEFAULT 0,
  PRIMARY KEY (profile, level)
);

-- Every reported ride. status: 0 kept (not a best), 1 waiting for its ghost,
-- 2 verified, 3 suspect (ghost disagrees with the report).
CREATE TABLE rides (
  id BIGSERIAL PRIMARY KEY,
  uuid TEXT NOT NULL UNIQUE,
  profile BIGINT NOT NULL REFERENCES profiles(id),
  world TEXT NOT NULL DEFAULT '',
  level TEXT NOT NULL,
  vehicle TEXT NOT NULL DEFAULT '',
  upgrades TEXT NOT NULL DEFAULT '[]',
  cause TEXT NOT NULL DEFAULT '',
  progress DOUBLE PRECISION NOT NULL DEFAULT 0,
  completed BIGINT NOT NULL DEFAULT 0,
  distance BIGINT NOT NULL DEFAULT 0,
  time DOUBLE PRECISION NOT NULL DEFAULT 0,
  coins BIGINT NOT NULL DEFAULT 0,
  refueled BIGINT NOT NULL DEFAULT 0,
  duel TEXT,
  status BIGINT NOT NULL DEFAULT 0,
  created_at BIGINT NOT NULL
);
CREATE INDEX rides_profile_level ON rides(profile, level);

-- The verified best ride of each player and level: what the leaderboards rank.
CREATE TABLE best_rides (
  level TEXT NOT NULL,
  profile BIGINT NOT NULL REFERENCES profiles(id),
  ride TEXT NOT NULL,
  vehicle TEXT NOT NULL DEFAULT '',
  distance BIGINT NOT NULL,
  time DOUBLE PRECISION NOT NULL,
  progress DOUBLE PRECISION NOT NULL DEFAULT 0,
  completed BIGINT NOT NULL DEFAULT 0,
  PRIMARY KEY (level, profile)
);
CREATE INDEX best_rides_rank ON best_rides(level, distance DESC, time ASC);

CREATE TABLE ghosts (
  ride TEXT PRIMARY KEY,
  data BYTEA NOT NULL
);

-- One row per direction of a friendship.
CREATE TABLE friends (
  profile BIGINT NOT NULL REFERENCES profiles(id),
  friend BIGINT NOT NULL REFERENCES profiles(id),
  deleted BIGINT NOT NULL DEFAULT 0,
  reward BIGINT NOT NULL DEFAULT 0 CHECK (reward >= 0),
  pinged BIGINT NOT NULL DEFAULT 0,
  wins BIGINT NOT NULL DEFAULT 0,
  losses BIGINT NOT NULL DEFAULT 0,
  PRIMARY KEY (profile, friend)
);

CREATE TABLE duels (
  id BIGSERIAL PRIMARY KEY,
  uuid TEXT NOT NULL UNIQUE,
  level TEXT NOT NULL,
  vehicle TEXT NOT NULL,
  upgrades TEXT NOT NULL DEFAULT '[]',
  challenger BIGINT NOT NULL REFERENCES profiles(id),
  opponent BIGINT REFERENCES profiles(id),
  random BIGINT NOT NULL DEFAULT 0,
  challenger_ride TEXT,
  opponent_ride TEXT,
  challenger_done BIGINT NOT NULL DEFAULT 0,
  opponent_done BIGINT NOT NULL DEFAULT 0,
  settled BIGINT NOT NULL DEFAULT 0,
  created_at BIGINT NOT NULL
);
CREATE INDEX duels_pair ON duels(challenger, opponent, settled);
CREATE INDEX duels_random ON duels(random, opponent, settled);

-- Every purchase and currency change, with the balance change it made.
CREATE TABLE ledger (
  id BIGSERIAL PRIMARY KEY,
  profile BIGINT NOT NULL REFERENCES profiles(id),
  kind TEXT NOT NULL,
  item TEXT NOT NULL DEFAULT '',
  detail BIGINT NOT NULL DEFAULT 0,
  gems BIGINT NOT NULL DEFAULT 0,
  coins BIGINT NOT NULL DEFAULT 0,
  created_at BIGINT NOT NULL
);
CREATE INDEX ledger_profile_kind ON ledger(profile, kind, item);

CREATE TABLE events (
  uuid TEXT PRIMARY KEY,
  profile BIGINT NOT NULL REFERENCES profiles(id),
  name TEXT NOT NULL,
  value BIGINT NOT NULL DEFAULT 0,
  data TEXT NOT NULL DEFAULT '{}',
  created_at BIGINT NOT NULL
);

CREATE TABLE accounts (
  provider TEXT NOT NULL,
  account TEXT NOT NULL,
  profile BIGINT NOT NULL REFERENCES profiles(id),
  PRIMARY KEY (provider, account)
);

CREATE TABLE app_links (
  id BIGSERIAL PRIMARY KEY,
  profile BIGINT NOT NULL REFERENCES profiles(id),
  url TEXT NOT NULL,
  created_at BIGINT NOT NULL
);
