# Sourced by the whole-program scripts that work the contest window's log
# table as an operator does, on an X display. Each station's home is
# $ROOT/<station> with the program's process id in "pid"; the script has
# fail and wait_for, and the schemas of the logbook and the contest log in
# LOGBOOK_SQL and CONTEST_SQL. Window coordinates hold for a contest window
# moved to the top left at 1200 x 900 (place_contest_window) with the test
# fonts.

# The station's logbook and contest log made anew, empty; the contest log
# is a General Contest of DL<station>.
make_logs() {  # station
  local name="$1" home="$ROOT/$1"
  rm -f "$home/Documents/$name.tavl" "$home/Documents/$name.tvcl"
  sqlite3 "$home/Documents/$name.tavl" < "$LOGBOOK_SQL" || fail "logbook of $name"
  sqlite3 "$home/Documents/$name.tvcl" < "$CONTEST_SQL" || fail "contest log of $name"
  sqlite3 "$home/Documents/$name.tvcl" "CREATE TABLE history (datetime Timestamp,qso1 BLOB,qso2 BLOB);
    INSERT INTO prefs VALUES ('appname','Tavrikon'),('C_DB_Version','1'),('ContestName','General Contest'),
      ('MyCallsign','DL$name'),('ExchangeToSend','');" || fail "contest settings of $name"
}

# Notes of the station (titled "Tavrikon") are put aside with Escape
# ("Maybe later", "Okay"): they hold the windows.
notes_of() { xdotool search --all --onlyvisible --pid "$(cat "$ROOT/$1/pid")" --name '^Tavrikon$' 2>/dev/null; }
# One Escape to the note holding the focus, and its closing waited for: an
# Escape sent again may reach the window under it.
close_note() {  # station, note
  note_closed() { ! notes_of "$1" | grep -qx "$2"; }
  note_closed "$1" "$2" && return 0
  send_keys "$2" Escape || note_closed "$1" "$2" || fail "the note $2 of $1 did not take the focus"
  wait_for 0 note_closed "$1" "$2" || fail "the note $2 of $1 stayed open"
}
# Edits and deletions through the log table's context menu, as an operator
# makes them: the row is found by the call it shows, through the screen
# reader (the sourcing script has reader_at station args..., which runs it
# on that station's session bus), once the table shows it.
window_of() {  # station, title pattern
  xdotool search --all --onlyvisible --pid "$(cat "$ROOT/$1/pid")" --name "$2" 2>/dev/null | head -1
}
# Sets FOCUSED to that window. Notes that come meanwhile (of this station, or
# any other holding the focus) are put aside on the way.
focus_on() {  # station, title pattern: that window holds the focus
  local w=""
  focused() {
    local note
    if [ "$2" != '^Tavrikon$' ]; then
      put_aside_now "$1"
      note="$(xdotool getactivewindow 2>/dev/null)"
      if [ -n "$note" ] && [ "$(xdotool getwindowname "$note" 2>/dev/null)" = Tavrikon ]; then
        send_keys "$note" Escape || return 1
        wait_for 0 note_gone "$note" || fail "the note $note stayed open"
      fi
    fi
    w="$(window_of "$1" "$2")"
    [ -n "$w" ] && take_focus "$w"
  }
  wait_for 0 focused "$1" "$2" || fail "no window \"$2\" of $1 with the focus"
  FOCUSED="$w"
}
note_gone() { ! xdotool search --all --onlyvisible --name '^Tavrikon$' 2>/dev/null | grep -qx "$1"; }
# The notes open now put aside, without waiting for more to come.
put_aside_now() {  # station
  local w
  while w="$(notes_of "$1" | head -1)" && [ -n "$w" ]; do
    close_note "$1" "$w"
  done
}
# A menu is an override-redirect window of the program; keys sent before it
# is mapped go to the window under it, so a click that opens one waits for it.
menu_open() {  # station
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$(cat "$ROOT/$1/pid")" --name '' 2>/dev/null); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
  done
  return 1
}
click_for_menu() {  # station, window, x, y: one right click there; true once its menu is open
  # A note of the start that came late (the country data's, held back while
  # another window was modal) holds the window and is put aside first.
  local note
  put_aside_now "$1"
  # A note on this window holds it, also one whose title the search does not
  # match (a box without a title of its own: its name is only the program's).
  for note in $(xdotool search --all --onlyvisible --pid "$(cat "$ROOT/$1/pid")" --name '' 2>/dev/null); do
    [ "$(xprop -id "$note" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*# *//p')" = "$(printf '0x%x' "$2")" ] || continue
    xwininfo -id "$note" 2>/dev/null | grep -q 'Override Redirect State: yes' && continue  # a menu
    unmapped() { ! xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
    send_keys "$note" Escape && wait_for 0 unmapped "$note"
  done
  # The other station's window may lie over this one: the click goes to the top one.
  xdotool windowraise "$2" windowactivate --sync "$2" >/dev/null 2>&1
  xdotool mousemove --window "$2" "$3" "$4" click 3
  try_for 5 menu_open "$1" && { sleep 0.1; return 0; }
  return 1
}

# The centre of the start of the table cell that shows the text, in the X
# window's own coordinates, in CELL_POINT: false until the window shows it
# (a table that reloads after a QSO came shows its rows only then).
cell_point() {  # station, X window, window pattern for the screen reader, text
  local place x y width height ox oy
  place="$(reader_at "$1" cell "$3" "$4" 2>/dev/null | head -1)"
  read -r x y width height <<<"$place"
  [ -n "${height:-}" ] && [ "$height" -gt 0 ] || return 1
  ox="$(xwininfo -id "$2" 2>/dev/null | sed -n 's/.*Absolute upper-left X: *//p')"
  oy="$(xwininfo -id "$2" 2>/dev/null | sed -n 's/.*Absolute upper-left Y: *//p')"
  [ -n "$ox" ] && [ -n "$oy" ] || return 1
  CELL_POINT="$((x + (width < 20 ? width / 2 : 10) - ox)) $((y + height / 2 - oy))"
}
menus_gone() { ! menu_open "$1"; }
# True when the row that shows the text was the one clicked at CLICKED:
# selected, or still where it was looked for.
clicked_row() {  # station, X window, window pattern for the screen reader, text
  reader_at "$1" selected "$3" "$4" >/dev/null 2>&1 && return 0
  cell_point "$1" "$2" "$3" "$4" && [ "$CELL_POINT" = "$CLICKED" ]
}
# The context menu of the row that shows the text open. A table that
# reloads between the look and the click may put another row there, or none
# (a click on no row opens no menu; one the program took before its table
# was ready neither): the row is looked for again before the next click, and
# the menu of another row is put aside.
menu_of_row() {  # station, X window, window pattern for the screen reader, text
  local end=$((SECONDS + TVK_WAIT_FLOOR))
  while [ "$SECONDS" -lt "$end" ]; do
    wait_for 0 cell_point "$1" "$2" "$3" "$4" || fail "no row of $1 shows $4"
    CLICKED="$CELL_POINT"
    click_for_menu "$1" "$2" $CLICKED || menu_open "$1" || continue
    clicked_row "$@" && return 0
    send_keys "$2" Escape || fail "the window of $1 lost the focus while its menu was open"
    wait_for 0 menus_gone "$1" || fail "the context menu of $1 stayed open"
  done
  fail "no context menu of $1 on the row of $4"
}
row_menu() {  # station, call, item: that item of the context menu of the call's row, counted from 1
  local w keys=()
  focus_on "$1" "$1\.tvcl"
  w="$FOCUSED"
  menu_of_row "$1" "$w" "\\|.*$1\\.tvcl" "$2"
  # While its menu is open the program hands the menu the keys its windows get.
  for _ in $(seq "$3"); do keys+=(Down); done
  send_keys "$w" "${keys[@]}" Return || fail "the contest window of $1 lost the focus while its menu was open"
}
# row_menu, and the window its item opens waited for. The keys are not sent
# again: ones that are slow would choose an item in whatever comes next.
row_menu_for() {  # station, call, item, title pattern of the window it opens
  shown() { [ -n "$(window_of "$1" "$2")" ]; }
  row_menu "$1" "$2" "$3"
  wait_for 0 shown "$1" "$4" || fail "the menu item $3 of the row of $2 at $1 opened no window \"$4\""
}
edit_row() {  # station, call, new call
  row_menu_for "$1" "$2" 1 '^Edit QSO$'
  focus_on "$1" '^Edit QSO$'
  # The call field, the second row of the window (Tab moves inside the date);
  # the program takes the click before the keys that follow it.
  xdotool mousemove --window "$FOCUSED" 220 52 click 1
  send_keys "$FOCUSED" ctrl+a || fail "the edit window of $1 lost the focus"
  send_text "$FOCUSED" "$3" || fail "the edit window of $1 lost the focus"
  send_keys "$FOCUSED" Return || fail "the edit window of $1 lost the focus"
  closed() { [ -z "$(window_of "$1" '^Edit QSO$')" ]; }
  wait_for 0 closed "$1" || fail "the edit window of $1 stayed open"
}
delete_row() {  # station, call
  row_menu_for "$1" "$2" 2 '^Tavrikon$'
  focus_on "$1" '^Tavrikon$'
  send_keys "$FOCUSED" Return || fail "the question of $1 lost the focus"
}
# gone / there station call: the contest log holds no / one QSO with that call.
gone() { [ "$(sqlite3 -cmd ".timeout 5000" "$ROOT/$1/Documents/$1.tvcl" "select count(*) from logbook where callsign = '$2'" 2>/dev/null)" = 0 ]; }
there() { [ "$(sqlite3 -cmd ".timeout 5000" "$ROOT/$1/Documents/$1.tvcl" "select count(*) from logbook where callsign = '$2'" 2>/dev/null)" = 1 ]; }
place_contest_window() {  # station
  local w=""
  # Asked for while the window manager may still be mapping it on a busy machine.
  found() { w="$(window_of "$1" "$1\.tvcl")"; [ -n "$w" ]; }
  wait_for 0 found "$1" || fail "no contest window of $1"
  xdotool windowmove --sync "$w" 0 0 windowsize --sync "$w" 1200 900 >/dev/null 2>&1
}
