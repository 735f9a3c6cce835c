#!/usr/bin/env bash
# The real program on an X display (Xvfb with openbox) with a full-control
# Icom model on the fake radio behind a pseudo-terminal, its answers late as
# a slow radio's: the memory window opened with its key in the control
# window, two channels given a frequency in the table, then Write Selected
# clicked again and again with the mouse, gaps of every length between,
# while the control window goes on polling. Of every three runs the fake
# takes the first, refuses the second channel in the next, and in the
# third keeps both but loses its answer to the first. After each run the
# window's status line must say what the fake answered, and nothing else:
# once an answer is lost, no other can be placed, and both stay marked.
# Before that, on the IC-705 and IC-9700, the first channel is typed into
# while a read of the list is asked for, and taken before its reply comes
# (the IC-705's read from its key, the IC-9700's own read of the band the
# dial comes back to): the reply must leave the edit.
# Arguments: program, fakeradio, screenreader, logbook template, model
# (IC-7300, IC-7610, IC-705, IC-9700), runs (20). TAVRIKON_FAKE_DELAY: the
# fake's delay in ms (60). With TAVRIKON_TRIAL=1 every run is told, a wrong
# line does not end the script, and the tally comes last.
set -uo pipefail
BIN="$1"
FAKE="$2"
READER="$3"
TEMPLATE="$4"
MODEL="${5:-IC-7300}"
RUNS="${6:-20}"
DELAY="${TAVRIKON_FAKE_DELAY:-60}"
TRIAL="${TAVRIKON_TRIAL:-}"
source "$(dirname "$0")/x_session.sh"
skip_without sqlite3 openbox xprop
skip_without_accessibility_bus
in_x_session "$0" "$@"

# What each model's window is called, the key that opens it, its frequency
# column, the two channels' rows (their Ch cells), a frequency in the band
# and the bytes by which the fake knows the second channel; how a read comes
# to be asked for while the first channel is typed into (none: not tried).
ASKED_READ=none
case "$MODEL" in
  IC-7300) ADDRESS=94 WINDOW="IC-7300 Memories" KEY="Memory Manager…" FREQ_COLUMN="Frequency A (kHz)"
           ROWS=(1 2) KHZ=(7030 7040) SECOND_KEY=0002 ;;
  IC-7610) ADDRESS=98 WINDOW="IC-7610 Memories" KEY="Memory Manager…" FREQ_COLUMN="Frequency A (kHz)"
           ROWS=(1 2) KHZ=(7030 7040) SECOND_KEY=0002 ;;
  IC-705) ADDRESS=A4 WINDOW="IC-705 Memories" KEY="Memory Manager…" FREQ_COLUMN="Frequency A (kHz)"
          ROWS=(01 02) KHZ=(7030 7040) SECOND_KEY=00000002 ASKED_READ=sheet ;;
  IC-9700) ADDRESS=A2 WINDOW="IC-9700 Memories 2m" KEY="2m…" FREQ_COLUMN="Frequency (kHz)"
           ROWS=(1 2) KHZ=(145500 145525) SECOND_KEY=010002 ASKED_READ=band ;;
  *) echo "FAILED: no model $MODEL"; exit 1 ;;
esac
source "$(dirname "$0")/icom_program_env.sh"
# Nothing may leave this machine.
icom_program_env HamQslUrl=http://127.0.0.1:1/solar101sc.php NetatmoApiHost=http://127.0.0.1:1 \
  HamQthXmlHost=http://127.0.0.1:1 QrzXmlHost=http://127.0.0.1:1 ClublogApiBase=http://127.0.0.1:1
sed -i "s/^TrxName=.*/TrxName=${MODEL}-Ctrl/" "$XDG_CONFIG_HOME/Tavrikon/Tavrikon.conf"
export XDG_CACHE_HOME="$HOME_DIR/.cache" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
openbox >"$HOME_DIR/openbox.log" 2>&1 &
OPENBOX_PID=$!
trap 'kill_child "$OPENBOX_PID"; cleanup' EXIT
reader() { "$READER" "$@"; }
SHOTS="${TAVRIKON_SCREENSHOTS:-}"
fail() {
  echo "FAILED ($MODEL): $*"
  [ -n "$SHOTS" ] && import -window root "$SHOTS/${MODEL}-failed.png" 2>/dev/null && cp "$LOG" "$SHOTS/${MODEL}-fake.log"
  tail -5 "$HOME_DIR/program.log"
  exit 1
}

W="\\|${WINDOW}\$"

new_logbook
start_fake_radio --full "$MODEL" --log "$LOG" --delay "$DELAY"
"$BIN" "$LOGBOOK" >"$HOME_DIR/program.log" 2>&1 &
PID=$!
wait_ready "the program" call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || fail "the program did not come up"
has_frequency() { call --method org.freedesktop.DBus.Properties.Get org.tavrikon.Tavrikon.MainWindow frequency 2>/dev/null | grep -q "$1"; }
wait_for 0 has_frequency "14074" || fail "the program did not follow the radio"
# The country-data note of every start is put aside first.
wait_for 0 reader press '^alert' 'Maybe later' || fail "no country-data note: $(reader windows)"
wait_for 0 reader press "\\|$MODEL Control\$" "$KEY" || fail "no key \"$KEY\" in the control window: $(reader windows)"
wait_for 0 reader place "$W" "$FREQ_COLUMN" >/dev/null || fail "the memory window did not open: $(reader windows)"

# The pointer to the middle of a thing the screen reader places.
centre() {  # name; sets X Y
  local box
  box="$(reader place "$W" "$1")" || return 1
  read -r bx by bw bh <<<"$box"
  X=$((bx + bw / 2)) Y=$((by + bh / 2))
}
click() {  # name [modifier]
  centre "$1" || return 1
  if [ -n "${2:-}" ]; then
    xdotool mousemove "$X" "$Y" keydown "$2" click 1 keyup "$2"
  else
    xdotool mousemove "$X" "$Y" click 1
  fi
}
column_x() { centre "$FREQ_COLUMN" && COLUMN_X="$X"; }
wait_for 0 column_x || fail "no column \"$FREQ_COLUMN\""
WIN_ID="$(xdotool search --onlyvisible --name "^${WINDOW}\$" | head -1)"
[ -n "$WIN_ID" ] || fail "no X window \"$WINDOW\""
shows_cell() { reader place "$W" "$1" >/dev/null; }
# chosen channel...: the table shows those channels' rows selected.
chosen() {
  local c
  for c in "$@"; do reader selected "$W" "$c" || return 1; done
}
# The frequency typed into each channel's cell, as an operator does: a
# click into the cell, seen to choose its row, then F2, the digits over what
# it holds and Return, once, in the order the window takes them.
edit_cell() {  # channel, kHz
  choose_cell "$1"
  send_keys "$WIN_ID" F2 ctrl+a && send_text "$WIN_ID" "$2" && send_keys "$WIN_ID" Return ||
    fail "the memory window lost the focus"
  # Shown as "7,030.000".
  wait_for 0 shows_cell "$(python3 -c "print(f'{$2:,.3f}')")" ||
    fail "the table does not show $2 typed into channel $1"
}
choose_cell() {  # channel: the table's current cell is its frequency
  # A click is seen to land only by what it changes: a row chosen already
  # (the table starts on the first) is let go of first by choosing the
  # other, else F2 could open the cell the table held before the click.
  local other="${ROWS[0]}"
  [ "$1" = "$other" ] && other="${ROWS[1]}"
  if chosen "$1"; then
    wait_for 0 centre "$other" || fail "no channel $other in the table"
    wait_focus "$WIN_ID" || fail "the memory window did not take the focus"
    xdotool mousemove "$COLUMN_X" "$Y" click 1
    wait_for 0 chosen "$other" || fail "the click did not choose channel $other"
  fi
  wait_for 0 centre "$1" || fail "no channel $1 in the table"
  wait_focus "$WIN_ID" || fail "the memory window did not take the focus"
  xdotool mousemove "$COLUMN_X" "$Y" click 1
  wait_for 0 chosen "$1" || fail "the click did not choose channel $1"
}
# The first channel typed into, the read asked for while its cell is open,
# then Return (or the read's sheet taking the focus) before the channel's
# reply: what was typed stays once the reply has come.
count_of() { grep -c "^$1\$" "$LOG"; }
start_typing() {  # channel, kHz: its cell open with the digits in, not yet taken
  choose_cell "$1"
  send_keys "$WIN_ID" F2 ctrl+a && send_text "$WIN_ID" "$2" || fail "the memory window lost the focus"
}
case "$ASKED_READ" in
  sheet)
    # The read asked for while the cell is open: its sheet takes the focus
    # and, with it, what was typed into the channel. The fake's answers a
    # little later meanwhile, so that the channel's reply comes after that.
    edit_cell "${ROWS[1]}" "${KHZ[1]}"
    start_typing "${ROWS[0]}" "${KHZ[0]}"
    echo "delay 300" >&3
    wait_for 0 grep -q '"delayMs":300' "$STATE" || fail "the fake did not take the delay"
    reader press "$W" "Read from Radio" || fail "no Read from Radio key"
    # Its line: how many of the late answers came in time is the machine's.
    read_ended() { reader texts "$W" | grep -Eqx "[0-9]+ of 100 answered"; }
    wait_for 0 read_ended || fail "the read did not end: $(reader texts "$W" | grep answered)"
    echo "delay $DELAY" >&3
    wait_for 0 grep -q "\"delayMs\":$DELAY[,}]" "$STATE" || fail "the fake did not take the delay" ;;
  band)
    # The dial away to 70 cm and back: the window reads the 2 m channels
    # again by itself, with no sheet. Its answers are made slow: the cell
    # is still open when the channel's request goes, and taken before its
    # reply.
    start_typing "${ROWS[0]}" "${KHZ[0]}"
    asks="$(count_of "1A 00 01 00 01")"
    echo "delay 5000" >&3
    echo "dial 435000" >&3
    echo "dial 145500" >&3
    asked() { [ "$(count_of "1A 00 01 00 01")" -gt "$asks" ]; }
    wait_for 0 asked || fail "the band was not read again"
    send_keys "$WIN_ID" Return || fail "the memory window lost the focus"
    # The dial's next report leaves after every answer held back: once the
    # program shows it, the read's replies are all in.
    echo "delay $DELAY" >&3
    echo "dial 145510" >&3
    wait_for 0 has_frequency "145510" || fail "the program did not follow the radio to 145510 kHz" ;;
esac
if [ "$ASKED_READ" != none ]; then
  shows_cell "$(python3 -c "print(f'{${KHZ[0]}:,.3f}')")" ||
    fail "the reply of the read asked for while channel ${ROWS[0]} was typed into took back what was typed"
fi
# Typed in before the read was asked for, the other channel is the radio's again.
if [ "$ASKED_READ" = sheet ] && shows_cell "$(python3 -c "print(f'{${KHZ[1]}:,.3f}')")"; then
  fail "the read did not bring back channel ${ROWS[1]} from the radio"
fi
for i in 0 1; do edit_cell "${ROWS[$i]}" "${KHZ[$i]}"; done
[ -n "$SHOTS" ] && import -window "$WIN_ID" "$SHOTS/${MODEL}-edited.png"

status() { reader texts "$W" | grep -E 'answered|refused|written|not' | head -1; }
says() { [ "$(status)" = "$1" ]; }
# Memory writes carry the whole record; reads name only the channel. The
# IC-7610's clock request (1A 08) is no poll: a run does not hold it.
run_ended() {
  awk -v want=$((2 * $1)) '/^1A 00 / && length > 30 { n++; polled = 0; next } !/^1A 08$/ { polled = 1 }
    END { exit !(n >= want && polled) }' "$LOG"
}
line_changed() { [ "$(status)" != "$1" ]; }
GOOD=0
LATE=0
declare -A SEEN=() EXACT=()
# Fewer answers counted than the fake gave, every write unconfirmed and
# still marked: what a run says when an answer comes late (a loaded machine).
# Never a refusal the radio did not make, never a mark dropped.
late_but_true() { [[ "$1" =~ ^[012]\ of\ 2\ answered\;\ 2\ unconfirmed\ \(an\ answer\ was\ lost\)\ and\ still\ marked$ ]]; }
for run in $(seq 1 "$RUNS"); do
  # What the fake is to do is seen in its state before the click.
  case $((run % 3)) in
    1) echo "refuse" >&3
       wait_for 0 bash -c "! grep -q '\"refused\"' '$STATE'" || fail "the fake still refuses"
       expected="2 of 2 answered" ;;
    2) echo "refuse $SECOND_KEY" >&3
       wait_for 0 grep -q "\"refused\":\[\"$SECOND_KEY\"\]" "$STATE" || fail "the fake did not take the refusal"
       expected="2 of 2 answered; 1 refused by the radio and still marked" ;;
    0) echo "refuse" >&3
       echo "drop-write 1" >&3
       wait_for 0 bash -c "grep -q '\"dropWrites\":1' '$STATE' && ! grep -q '\"refused\"' '$STATE'" ||
         fail "the fake did not take the lost answer"
       expected="1 of 2 answered; 2 unconfirmed (an answer was lost) and still marked" ;;
  esac
  # Both channels chosen again (the window lets go of the choice after a
  # write), a gap of its own, then the key. Each click goes once, to the
  # window seen ready (the last run's line shown), and what it chose is seen
  # before the next input: a click sent again while the first is still on
  # its way would choose something else.
  wait_focus "$WIN_ID" || fail "the memory window did not take the focus"
  wait_for 0 click "${ROWS[0]}" || fail "no channel ${ROWS[0]} to click"
  wait_for 0 chosen "${ROWS[0]}" || fail "run $run: the click did not choose channel ${ROWS[0]}"
  wait_for 0 click "${ROWS[1]}" shift || fail "no channel ${ROWS[1]} to click"
  wait_for 0 chosen "${ROWS[0]}" "${ROWS[1]}" ||
    fail "run $run: the shift-click did not choose channels ${ROWS[0]} to ${ROWS[1]}"
  sleep "$(awk -v s="$RANDOM" 'BEGIN { srand(s); printf "%.2f", 0.05 + rand() * 1.2 }')"
  last="$(status)"
  wait_for 0 click "Write Selected" || fail "no Write Selected key"
  # The run has ended once the fake has both writes and the polls, held
  # while a run goes, come again: the window sets its line as it lets them
  # go, so the line then is this run's.
  wait_for 0 run_ended "$run" ||
    fail "run $run did not end: $(awk '/^1A 00 / && length > 30 { n++ } END { print n + 0 }' "$LOG") writes in all; $(tail -3 "$LOG" | cut -c1-40); the window says \"$(status)\" (before the click \"$last\"), channels chosen: $(chosen "${ROWS[0]}" "${ROWS[1]}" && echo both || echo not both); windows: $(reader windows)"
  # Each kind of run answered in full says other words than the kind
  # before it, but two runs in a row that both came late may say the same:
  # only a line the same as the last that is no late one was not written.
  line="$(status)"
  if [ "$line" = "$last" ] && ! late_but_true "$line"; then
    wait_for 0 line_changed "$last" || [ -n "$TRIAL" ] || fail "run $run: the status line still says \"$last\""
    line="$(status)"
  fi
  SEEN["$line"]=$((${SEEN["$line"]:-0} + 1))
  if [ "$line" = "$expected" ]; then
    GOOD=$((GOOD + 1))
    EXACT[$((run % 3))]=1
  elif late_but_true "$line"; then
    # An answer that came after the run's settling time is not counted:
    # the writes are then called unconfirmed and stay marked, which is true.
    LATE=$((LATE + 1))
  elif [ -z "$TRIAL" ]; then
    fail "run $run: the status line says \"$line\" where the fake answered \"$expected\""
  fi
  [ -n "$TRIAL" ] && echo "run $run: $line"
done
[ -n "$SHOTS" ] && import -window "$WIN_ID" "$SHOTS/${MODEL}-written.png"
echo "$MODEL: $GOOD of $RUNS status lines as the fake answered, $LATE with an answer come late"
for line in "${!SEEN[@]}"; do echo "  ${SEEN[$line]} × $line"; done
echo "quit" >&3
[ -n "$SHOTS" ] && cp "$LOG" "$SHOTS/${MODEL}-fake.log"
[ $((GOOD + LATE)) = "$RUNS" ] || fail "$((RUNS - GOOD - LATE)) status lines said what the fake did not answer"
# Each kind of run was seen whole at least once: late answers are the
# machine's, not a window that never counts them.
for kind in 0 1 2; do
  [ -n "${EXACT[$kind]:-}" ] || [ "$RUNS" -lt 3 ] || fail "no run of kind $kind counted every answer"
done
echo "1 passed, 0 failed"
