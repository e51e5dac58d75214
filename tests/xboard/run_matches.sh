#!/usr/bin/env bash
# Plays a match under the real xboard (match mode, on a virtual X display of its
# own) between the engine and fairymax or hoichess at one time control, and
# prints for the engine: games, score, losses on time and the lowest clock it
# had when a move of its arrived. Optionally with busy loops beside, to see the
# clock on a loaded machine. For figures by hand; CTest never runs it.
#
#   tests/xboard/run_matches.sh [-n GAMES] [-c CONTROL] [-o fairymax|hoichess]
#                               [-e ENGINE] [-b BUSY_LOOPS] [-m MOVES] [-p PAUSE_MS] [-k]
#
#   -n  games, the colours alternating (default 2)
#   -c  "BASE+INC" (seconds added per move, e.g. 0:05+0.5) or "MOVES/BASE"
#       (a control of MOVES moves, e.g. 40/0:20); BASE as xboard's -tc takes it
#       (default 0:05+0.5)
#   -o  the opponent (default fairymax)
#   -e  the engine's binary (default build/belvane of this tree)
#   -b  busy loops ("yes > /dev/null") running beside the match (default 0)
#   -m  xboard adjudicates a game a draw after this many moves, 0 never (default 100)
#   -p  pause between games in milliseconds (default 3000)
#   -k  keep the run's directory (debug log, game file) and print its name
#
# The lowest clock is read from xboard's debug log: before each move of the
# engine xboard sends "time N" (its clock in centiseconds) and then starts that
# clock; the clock left when the "move" line arrived is 10 N less the
# milliseconds between the two lines, before the increment is added. It rounds
# down by up to 10 ms at most, as xboard sends whole centiseconds.
set -u

games=2
control=0:05+0.5
opponent=fairymax
here=$(cd "$(dirname "$0")" && pwd)
engine=$here/../../build/belvane
busy=0
draw_moves=100
pause_ms=3000
keep=0

usage() {
  sed -n '8,20p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

while getopts "n:c:o:e:b:m:p:kh" option; do
  case $option in
    n) games=$OPTARG ;;
    c) control=$OPTARG ;;
    o) opponent=$OPTARG ;;
    e) engine=$OPTARG ;;
    b) busy=$OPTARG ;;
    m) draw_moves=$OPTARG ;;
    p) pause_ms=$OPTARG ;;
    k) keep=1 ;;
    *) usage ;;
  esac
done

is_count() { [[ $1 =~ ^[0-9]+$ ]]; }
is_count "$games" && ((games > 0)) || { echo "games: a positive count, not '$games'" >&2; exit 2; }
is_count "$busy" || { echo "busy loops: a count, not '$busy'" >&2; exit 2; }
is_count "$draw_moves" || { echo "draw moves: a count, not '$draw_moves'" >&2; exit 2; }
is_count "$pause_ms" || { echo "pause: milliseconds, not '$pause_ms'" >&2; exit 2; }

base_pattern='[0-9]+(:[0-9]+)?(\.[0-9]+)?'
if [[ $control =~ ^($base_pattern)\+([0-9]+(\.[0-9]+)?)$ ]]; then
  control_options=(-tc "${BASH_REMATCH[1]}" -inc "${BASH_REMATCH[4]}")
  base=${BASH_REMATCH[1]}
elif [[ $control =~ ^([0-9]+)/($base_pattern)$ ]]; then
  control_options=(-mps "${BASH_REMATCH[1]}" -tc "${BASH_REMATCH[2]}")
  base=${BASH_REMATCH[2]}
else
  echo "control: BASE+INC or MOVES/BASE, not '$control'" >&2
  exit 2
fi

find_program() {
  local dir
  for dir in ${PATH//:/ } /usr/games /usr/bin; do
    if [[ -x $dir/$1 && ! -d $dir/$1 ]]; then
      echo "$dir/$1"
      return 0
    fi
  done
  return 1
}

xboard=$(find_program xboard) || { echo "xboard not found" >&2; exit 1; }
xvfb=$(find_program Xvfb) || { echo "Xvfb not found" >&2; exit 1; }
# xboard sends each program "computer" as a game between two engines begins.
# fairymax 5.0b takes that word for a move and indexes its board with values its
# failed parse never set, which crashes it now and then where addresses are
# randomised; so it is sent nothing there. hoichess reads the word safely.
opponent_options=()
case $opponent in
  fairymax)
    opponent_command=$(find_program fairymax) || { echo "fairymax not found" >&2; exit 1; }
    opponent_options=(-secondComputerString "")
    ;;
  hoichess) opponent_command="$(find_program hoichess) -x" || { echo "hoichess not found" >&2; exit 1; } ;;
  *) echo "opponent: fairymax or hoichess, not '$opponent'" >&2; exit 2 ;;
esac
[[ -x $engine && ! -d $engine ]] || { echo "engine not found: $engine" >&2; exit 1; }
engine=$(cd "$(dirname "$engine")" && pwd)/$(basename "$engine")

dir=$(mktemp -d "${TMPDIR:-/tmp}/run_matches.XXXXXX") || exit 1
xvfb_pid=
xboard_pid=
busy_pids=()
cleanup() {
  local pid
  for pid in "${busy_pids[@]}" $xboard_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null
  done
  for pid in "${busy_pids[@]}" $xboard_pid $xvfb_pid; do
    wait "$pid" 2>/dev/null
  done
  if ((keep)); then
    echo "the run's files: $dir"
  else
    rm -rf "$dir"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$dir/first" "$dir/second" "$dir/home"

# Xvfb picks a free display itself and writes its number once it serves.
"$xvfb" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.out" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ $(cat "$dir/display") == *[0-9]* ]] && break
  sleep 0.2
done
display=$(tr -dc '0-9' <"$dir/display")
[[ -n $display ]] || { echo "Xvfb did not start: $(cat "$dir/xvfb.out")" >&2; exit 1; }

for ((i = 0; i < busy; ++i)); do
  yes >/dev/null &
  busy_pids+=($!)
done

# A generous bound on the match: each side's whole clock four times over and
# 150 increments, per game, and the pauses.
seconds_of() {
  awk -v t="$1" 'BEGIN { n = split(t, p, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + p[i]
                        if (n == 1) s *= 60; print int(s + 0.999) }'
}
increment=0
[[ $control == *+* ]] && increment=${control#*+}
per_game=$(awk -v b="$(seconds_of "$base")" -v i="$increment" 'BEGIN { print int(8 * b + 300 * i + 60) }')
deadline=$((games * (per_game + pause_ms / 1000) + 60))

echo "a match of $games games at $control against $opponent, $busy busy loops beside; engine $engine"
started=$(date +%s)
HOME=$dir/home DISPLAY=:$display "$xboard" \
  -fcp "$engine" -fd "$dir/first" -scp "$opponent_command" -sd "$dir/second" "${opponent_options[@]}" \
  -mg "$games" "${control_options[@]}" \
  -adjudicateDrawMoves "$draw_moves" -matchPause "$pause_ms" \
  -testLegality true -testClaims true -autoCallFlag true \
  -xponder -xanimate -xexit -saveSettingsOnExit false \
  -saveGameFile "$dir/games.pgn" -debugMode true -nameOfDebugFile "$dir/xboard.debug" \
  >"$dir/xboard.out" 2>&1 &
xboard_pid=$!
while kill -0 "$xboard_pid" 2>/dev/null; do
  if (($(date +%s) - started > deadline)); then
    echo "xboard did not finish within $deadline s; stopped" >&2
    break
  fi
  if grep -q "Failed to start" "$dir/xboard.out" 2>/dev/null; then
    echo "xboard: $(grep -m1 "Failed to start" "$dir/xboard.out")" >&2
    break
  fi
  sleep 1
done
kill "$xboard_pid" 2>/dev/null
wait "$xboard_pid" 2>/dev/null
xboard_pid=
echo "the match took $(($(date +%s) - started)) s"

# The game file: each game's players, its result and the last comment of its
# move text, which gives the reason of the result.
touch "$dir/games.pgn"
awk '
  function tag(line) { sub(/^\[[A-Za-z]+ "/, "", line); sub(/"\][ \t\r]*$/, "", line); return line }
  function finish(   rest, ending, loser) {
    if (!in_game) return
    in_game = 0
    ++games
    rest = text
    ending = ""
    while (match(rest, /\{[^{}]*\}/)) { ending = substr(rest, RSTART + 1, RLENGTH - 2); rest = substr(rest, RSTART + RLENGTH) }
    engine_white = index(white, "Belvane") == 1
    engine_black = index(black, "Belvane") == 1
    loser = ""
    if (result == "1-0") loser = black
    else if (result == "0-1") loser = white
    else if (result == "1/2-1/2") ++drawn
    else ++unfinished
    if (loser != "") { if (index(loser, "Belvane") == 1) ++lost; else ++won }
    if (loser != "" && index(ending, "wins on time")) { if (index(loser, "Belvane") == 1) ++engine_flags; else ++opponent_flags }
    if (index(loser, "Belvane") == 1 && (ending ~ /Forfeit|llegal/ || ending ~ /False.*claim/)) ++forfeits
    printf "game %d: %s - %s %s {%s}\n", games, white, black, result, ending
  }
  /^\[Event / { finish(); in_game = 1; text = white = black = result = "" }
  /^\[White / { white = tag($0) }
  /^\[Black / { black = tag($0) }
  /^\[Result / { result = tag($0) }
  !/^\[/ { text = text " " $0 }
  END {
    finish()
    printf "games: %d\nscore: +%d -%d =%d", games, won, lost, drawn
    if (unfinished) printf " (%d without a result)", unfinished
    printf "\ntime losses: %d (the opponent: %d)\n", engine_flags, opponent_flags
    if (forfeits) printf "forfeits for an illegal move or a false claim: %d\n", forfeits
  }' "$dir/games.pgn"

# The debug log: "<ms> >first : time N" sent, then "<ms> <first : move ..." read.
awk '
  $2 == ">first" && $3 == ":" && $4 == "new" { new_game = 1 }
  $2 == ">first" && $3 == ":" && $4 == "time" { if (new_game) { ++game; new_game = 0 }
                                               sent_ms = $1; sent_clock = $5 * 10; pending = 1 }
  $2 == "<first" && $3 == ":" && $4 == "move" && pending {
    pending = 0
    left = sent_clock - ($1 - sent_ms)
    ++moves
    if (!(game in low) || left < low[game]) { low[game] = left; low_move[game] = $5 }
    if (moves == 1 || left < lowest) { lowest = left; lowest_game = game; lowest_move = $5 }
  }
  END {
    if (moves == 0) { print "lowest clock at a move: no move of the engine in the debug log"; exit }
    for (g = 1; g <= game; ++g)
      if (g in low) printf "game %d: lowest clock %.3f s (at %s)\n", g, low[g] / 1000, low_move[g]
    printf "lowest clock at a move: %.3f s (game %d, at %s; %d moves)\n", lowest / 1000, lowest_game, lowest_move, moves
  }' "$dir/xboard.debug"
