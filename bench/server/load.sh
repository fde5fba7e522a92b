#!/usr/bin/env bash
# Loopback load test of quarrix-server with wrk: leaderboard reads and ride
# reports per second at 64 and 256 connections, p50/p99 latency, on SQLite,
# on PostgreSQL, and on four processes sharing one PostgreSQL database.
# Usage: bench/server/load.sh [seconds per run]   (build the release preset first)
# The server gets the 4 least busy cores (sampled at start), wrk the next 4,
# PostgreSQL the next 3; SERVER_CPUS, WRK_CPUS, PG_CPUS override them and
# QX_SERVER_BIN the binary; QX_LOAD_ONLY=sqlite skips PostgreSQL; QX_LOAD_RATE=10000,2000 offers fixed
# rates of board reads and ride reports (each connection paced) instead of loading flat out. The per-address rate limit is lifted.
# Paced gaps are exponential around the pace (QX_PACE_FIXED=1: exact, so the connections send in step).
# Ride reports go round the seeded players (QX_SEED_PLAYERS, 200); QX_RIDE_PLAYERS=1 sends them all from one player instead.
# QX_PG_OPTS adds settings to the PostgreSQL server's command line (e.g. "-c synchronous_commit=off").
set -euo pipefail
cd "$(dirname "$0")/../.."
secs=${1:-5}
bin=${QX_SERVER_BIN:-build/release/server/quarrix-server}
here=bench/server
work=$(mktemp -d /tmp/qx-load-XXXXXX)
pids=()
pg_user=
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ -d "$work/pg" ]; then ${pg_user:+runuser -u $pg_user --} /usr/lib/postgresql/15/bin/pg_ctl -D "$work/pg" -m immediate stop >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Cores ordered by idle time over one second, most idle first.
idle_cores() {
  python3 - <<'PY'
import time
def sample():
    out = {}
    for line in open("/proc/stat"):
        f = line.split()
        if f[0].startswith("cpu") and f[0] != "cpu":
            v = list(map(int, f[1:]))
            out[int(f[0][3:])] = (v[3] + v[4], sum(v))
    return out
a = sample(); time.sleep(1); b = sample()
share = {c: (b[c][0] - a[c][0]) / max(1, b[c][1] - a[c][1]) for c in b}
print(" ".join(str(c) for c in sorted(share, key=lambda c: -share[c])))
PY
}
read -r -a order < <(idle_cores)
join() { local IFS=,; echo "$*"; }
server_cpus=${SERVER_CPUS:-$(join "${order[@]:0:4}")}
wrk_cpus=${WRK_CPUS:-$(join "${order[@]:4:4}")}
pg_cpus=${PG_CPUS:-$(join "${order[@]:8:3}")}
echo '{"rateLimitPerSecond": 0}' >"$work/config.json"

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
start_server() {  # port database
  taskset -c "$server_cpus" "$bin" --listen "127.0.0.1:$1" --data-dir "$work/data$1" --config "$work/config.json" \
    ${2:+--database "$2"} 2>/dev/null &
  pids+=($!)
  for _ in $(seq 200); do (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return; sleep 0.05; done
  echo "server on port $1 did not start" >&2; exit 1
}
summary() {  # label, wrk outputs...
  python3 - "$@" <<'PY'
import re, sys
label, files = sys.argv[1], sys.argv[2:]
rps = 0.0; p50 = []; p99 = []; errors = 0
def ms(v, unit): return float(v) * {"us": 0.001, "ms": 1, "s": 1000}[unit]
for f in files:
    t = open(f).read()
    rps += float(re.search(r"Requests/sec:\s+([\d.]+)", t).group(1))
    m = re.search(r"50%\s+([\d.]+)(us|ms|s)", t); p50.append(ms(*m.groups()))
    m = re.search(r"99%\s+([\d.]+)(us|ms|s)", t); p99.append(ms(*m.groups()))
    m = re.search(r"Non-2xx or 3xx responses: (\d+)", t); errors += int(m.group(1)) if m else 0
load = open("/proc/loadavg").read().split()[0]
print(f"{label:<42} {rps:>10.0f} req/s   p50 {max(p50):6.2f} ms   p99 {max(p99):6.2f} ms   non-2xx {errors}   load {load}")
PY
}
run() {  # label connections kind ports...
  local label=$1 conns=$2 kind=$3; shift 3
  local outs=() n=$#
  # QX_LOAD_RATE=reads,rides offers those rates in total (each connection paced)
  # instead of loading the server flat out.
  if [ -n "${QX_LOAD_RATE:-}" ]; then
    local rate=${QX_LOAD_RATE%,*}
    [ "$kind" = ride ] && rate=${QX_LOAD_RATE#*,}
    export QX_PACE_MS=$((conns * 1000 / rate))
  fi
  for port in "$@"; do
    local out="$work/wrk-$port-$kind-$conns.txt"
    if [ "$kind" = board ]; then
      taskset -c "$wrk_cpus" wrk -t2 -c$((conns / n)) -d"${secs}s" --latency -s "$here/pace.lua" -H "QX-Profile-UUID: $QX_PROFILE" -H "QX-Device-UUID: $QX_DEVICE" \
        "http://127.0.0.1:$port/leaderboards/forest01/global" >"$out" &
    else
      QX_RIDE_SEED=$((port * 1000 + conns)) taskset -c "$wrk_cpus" wrk -t2 -c$((conns / n)) -d"${secs}s" --latency -s "$here/ride.lua" "http://127.0.0.1:$port" >"$out" &
    fi
    outs+=("$out")
  done
  wait "${pids[@]/#/-n }" 2>/dev/null || true
  while jobs -r | grep -q wrk; do sleep 0.2; done
  summary "$label" "${outs[@]}"
}
bench() {  # label ports...
  local label=$1; shift
  read -r QX_PROFILE QX_DEVICE < <(python3 "$here/seed.py" "http://127.0.0.1:$1" "${QX_SEED_PLAYERS:-200}" "$work/players-$1.txt")
  export QX_PROFILE QX_DEVICE
  # Ride reports go round the seeded players; QX_RIDE_PLAYERS=1 sends them all as one player.
  if [ "${QX_RIDE_PLAYERS:-}" = 1 ]; then export QX_PLAYERS=; else export QX_PLAYERS="$work/players-$1.txt"; fi
  # Two unmeasured seconds at the full connection count first, as a serving
  # process would be: the database pools have opened their connections and the
  # boards are cached.
  local warmers=()
  for port in "$@"; do
    taskset -c "$wrk_cpus" wrk -t2 -c$((256 / $#)) -d2s -H "QX-Profile-UUID: $QX_PROFILE" -H "QX-Device-UUID: $QX_DEVICE" \
      "http://127.0.0.1:$port/leaderboards/forest01/global" >/dev/null &
    warmers+=($!)
  done
  wait "${warmers[@]}"
  for c in 64 256; do run "$label leaderboard reads, $c conns" $c board "$@"; done
  for c in 64 256; do run "$label ride reports, $c conns" $c ride "$@"; done
}

echo "quarrix-server on cores $server_cpus, wrk on $wrk_cpus, PostgreSQL on $pg_cpus; $secs s per run; load $(cut -d' ' -f1-3 /proc/loadavg)"
p=$(free_port); start_server "$p" ""; bench "SQLite, 1 process:" "$p"

if [ "${QX_LOAD_ONLY:-}" = sqlite ]; then
  :
elif [ -x /usr/lib/postgresql/15/bin/initdb ]; then
  [ "$(id -u)" -eq 0 ] && pg_user=postgres && mkdir -p "$work/pg" && chown postgres "$work" "$work/pg"
  ${pg_user:+runuser -u $pg_user --} /usr/lib/postgresql/15/bin/initdb -D "$work/pg" -U postgres -A trust --no-sync >/dev/null
  pgport=$(free_port)
  taskset -c "$pg_cpus" ${pg_user:+runuser -u $pg_user --} /usr/lib/postgresql/15/bin/pg_ctl -D "$work/pg" -l "$work/pg/log" -w \
    -o "-p $pgport -k $work -c listen_addresses=127.0.0.1 -c max_connections=400 ${QX_PG_OPTS:-}" start >/dev/null
  for db in one four; do psql -q -h 127.0.0.1 -p "$pgport" -U postgres -c "CREATE DATABASE $db" >/dev/null; done
  p=$(free_port); start_server "$p" "postgresql://postgres@127.0.0.1:$pgport/one"; bench "PostgreSQL, 1 process:" "$p"
  ports=()
  for _ in 1 2 3 4; do p=$(free_port); start_server "$p" "postgresql://postgres@127.0.0.1:$pgport/four"; ports+=("$p"); done
  bench "PostgreSQL, 4 processes:" "${ports[@]}"
else
  echo "PostgreSQL 15 not installed: PostgreSQL runs skipped"
fi
