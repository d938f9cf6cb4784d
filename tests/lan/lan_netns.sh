#!/usr/bin/env bash
# Plays a LAN game between headless peers, each in a network namespace of its own, joined by a bridge in
# one more namespace. Nothing of it touches the machine's own interfaces: the broadcasts of discovery stay
# on that bridge. Delay and jitter come from a wire filter on each peer's link (vde_switch + wirefilter,
# both directions); a packet between two peers crosses two links, so each link takes half of the delay and
# the jitter asked for. Loss comes from nftables on each peer's way in. Everything it made is removed on
# every way out.
#
#   lan_netns.sh LAN_PEER [--peers N] [--delay MS] [--jitter MS] [--loss PERCENT]
#                [--matches N | --minutes M] [--deadline SECONDS] [--compare-results]
#                [-- options for every peer]
#
# The host is peer 1; peer 2 finds the game by discovery, the others by join code or address in turn.
# Exit: 0 when every peer ended well (and, with --compare-results, every client saw the host's winners),
# 1 on a failure, 77 when network namespaces cannot be made here.
set -uo pipefail

peer_bin=$(realpath "$1")
shift
peers=3 delay=0 jitter=0 loss=0 matches=1 minutes=0 compare=0 deadline=0
extra=()
while [ $# -gt 0 ]; do
  case $1 in
    --peers) peers=$2; shift 2 ;;
    --delay) delay=$2; shift 2 ;;
    --jitter) jitter=$2; shift 2 ;;
    --loss) loss=$2; shift 2 ;;
    --matches) matches=$2; shift 2 ;;
    --minutes) minutes=$2; matches=0; shift 2 ;;
    --deadline) deadline=$2; shift 2 ;;
    --compare-results) compare=1; shift ;;
    --) shift; extra=("$@"); break ;;
    *) echo "lan_netns: unknown option $1" >&2; exit 2 ;;
  esac
done

skip() { echo "SKIP: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "network namespaces need root"
command -v ip >/dev/null || skip "iproute2 (ip) is not installed"
if [ "$delay" != 0 ] || [ "$jitter" != 0 ]; then
  command -v vde_switch >/dev/null && command -v wirefilter >/dev/null ||
    skip "delay needs vde_switch and wirefilter (tools/install-deps.sh installs them)"
fi
if [ "$loss" != 0 ]; then
  command -v nft >/dev/null || skip "loss needs nftables (tools/install-deps.sh installs it)"
fi

# Short names: interface names have at most 15 characters.
tag="qv$$"
hub="${tag}h"
work=$(mktemp -d)
made=()

cleanup() {
  for ns in "${made[@]}"; do
    # Only the processes inside the namespaces made here.
    for pid in $(ip netns pids "$ns" 2>/dev/null); do kill "$pid" 2>/dev/null; done
  done
  sleep 0.2
  for ns in "${made[@]}"; do
    for pid in $(ip netns pids "$ns" 2>/dev/null); do kill -9 "$pid" 2>/dev/null; done
    ip netns del "$ns" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

ip netns add "$hub" 2>/dev/null || skip "cannot make a network namespace here"
made+=("$hub")
inhub() { ip netns exec "$hub" "$@"; }
inhub ip link set lo up
inhub ip link add br0 type bridge
inhub ip link set br0 up

address() { echo "10.213.0.$1"; }

for i in $(seq 1 "$peers"); do
  ns="${tag}p$i"
  ip netns add "$ns" || { echo "FAIL: cannot make namespace $ns" >&2; exit 1; }
  made+=("$ns")
  inhub ip link add "e$i" type veth peer name eth0 netns "$ns"
  ip netns exec "$ns" ip link set lo up
  ip netns exec "$ns" ip addr add "$(address "$i")/24" dev eth0
  ip netns exec "$ns" ip link set eth0 up
  inhub ip link set "e$i" up
  if [ "$delay" != 0 ] || [ "$jitter" != 0 ]; then
    # e_i and tap a_i share a bridge of their own; the wire filter carries frames between a_i and t_i,
    # and t_i sits on the common bridge.
    inhub ip link add "b$i" type bridge
    inhub ip tuntap add dev "a$i" mode tap
    inhub ip tuntap add dev "t$i" mode tap
    inhub ip link set "e$i" master "b$i"
    inhub ip link set "a$i" master "b$i"
    inhub ip link set "t$i" master br0
    for dev in "b$i" "a$i" "t$i"; do inhub ip link set "$dev" up; done
    inhub vde_switch --daemon --hub --tap "a$i" --sock "$work/s$i" </dev/null >"$work/switch$i.log" 2>&1
    inhub setsid -f sh -c "sleep infinity | wirefilter -v $work/s$i:tap://t$i -d $((delay / 2))+$((jitter / 2))" \
      </dev/null >"$work/wire$i.log" 2>&1
  else
    inhub ip link set "e$i" master br0
  fi
  if [ "$loss" != 0 ]; then
    per_mille=$(awk "BEGIN { printf \"%d\", $loss * 10 }")
    ip netns exec "$ns" nft -f - <<NFT
table inet qvloss {
  chain input {
    type filter hook input priority 0; policy accept;
    meta l4proto udp numgen random mod 1000 < $per_mille drop
  }
}
NFT
  fi
done

# The links are up when the host answers a ping from every peer; the wire filters take a moment.
for i in $(seq 2 "$peers"); do
  ok=0
  for _ in $(seq 1 50); do
    if ip netns exec "${tag}p$i" ping -c 1 -W 1 "$(address 1)" >/dev/null 2>&1; then ok=1; break; fi
    sleep 0.2
  done
  [ $ok = 1 ] || { echo "FAIL: peer $i cannot reach the host" >&2; exit 1; }
done
rtt=$(ip netns exec "${tag}p2" ping -c 5 -i 0.2 "$(address 1)" 2>/dev/null | awk -F/ '/^rtt/ { print $5 }')
echo "lan_netns: $peers peers, one way ${delay}±${jitter} ms, loss ${loss}% each way, round trip to the host ${rtt:-?} ms"

# A peer still running at its deadline counts itself stuck; by default a match may take up to 150 s.
if [ "$matches" -gt 0 ]; then
  plan=(--matches "$matches")
  [ "$deadline" != 0 ] || deadline=$((60 + matches * 150))
else
  plan=(--minutes "$minutes")
  [ "$deadline" != 0 ] || deadline=$(awk "BEGIN { printf \"%d\", $minutes * 60 + 300 }")
fi

pids=()
start_peer() { # index, options...
  local i=$1
  shift
  # A peer that hangs past its own deadline is ended from outside.
  ip netns exec "${tag}p$i" timeout --kill-after=5 $((deadline + 30)) \
    "$peer_bin" --deadline "$deadline" --seed "$i" "$@" "${extra[@]}" \
    >"$work/out$i" 2>"$work/err$i" &
  pids[$i]=$!
}
start_peer 1 --host --name Hostia --peers "$peers" "${plan[@]}"
sleep 0.5
for i in $(seq 2 "$peers"); do
  case $(( (i - 2) % 3 )) in
    0) how=(--browse) ;;
    1) how=(--join 1) ;;
    2) how=(--join "$(address 1)") ;;
  esac
  start_peer "$i" --name "Gast$i" "${how[@]}"
done

status=0
for i in $(seq 1 "$peers"); do
  if ! wait "${pids[$i]}"; then
    echo "FAIL: peer $i exited with an error" >&2
    status=1
  fi
done

host_results=$(grep -o 'results=[^ ]*' "$work/out1" || true)
for i in $(seq 1 "$peers"); do
  line=$(tail -n 1 "$work/out$i")
  echo "${line:-peer $i printed nothing}"
  case $line in *result=ok*) ;; *) status=1 ;; esac
  if [ "$compare" = 1 ] && [ "$i" -gt 1 ]; then
    mine=$(echo "$line" | grep -o 'results=[^ ]*' || true)
    if [ "$mine" != "$host_results" ]; then
      echo "FAIL: peer $i saw $mine, the host $host_results" >&2
      status=1
    fi
  fi
done
# What the run held, over every client.
cat "$work"/out* | awk '
  function value(key,   i, kv) {
    for (i = 1; i <= NF; ++i) { split($i, kv, "="); if (kv[1] == key) return kv[2] }
    return 0
  }
  /role=host/ { matches = value("matches"); seconds = value("seconds") }
  /role=client/ {
    snapshots += value("applied"); missing += value("missing"); stale += value("stale"); events += value("events")
    if (value("worst_gap_ms") + 0 > gap) gap = value("worst_gap_ms") + 0
    if (value("worst_error_m") + 0 > error) error = value("worst_error_m") + 0
  }
  END {
    printf "lan_netns: held %d matches in %d s; clients applied %d snapshots (%d never came, %d out of order), " \
           "replayed %d events; worst stall %d ms, own fighter at most %.2f m from the host\n",
           matches, seconds, snapshots, missing, stale, events, gap, error
  }'
if [ $status != 0 ]; then
  for i in $(seq 1 "$peers"); do
    echo "--- peer $i, last messages" >&2
    tail -n 15 "$work/err$i" >&2
  done
fi
exit $status
