# Sourced by the tests that drive the real window: a virtual X server of a fixed size, the
# program started on it, and its window found. Sets DISPLAY, work (a folder removed on exit),
# app_pid and window; exits 77 when the X tools are missing.

# The folder, made before the session where a test needs it for the program's arguments.
make_work() {
  work=$(mktemp -d)
  xvfb_pid=
  app_pid=
  cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
  }
  trap cleanup EXIT
  trap 'exit 1' INT TERM HUP
}

# need_tools TOOL...: exits 77, a skipped test, when one of them is missing.
need_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
  done
}

# start_session_once PROGRAM [ARGUMENT...]: returns 2 when the program could not reach the
# X server it was given.
start_session_once() {
  need_tools Xvfb xdotool
  [ -n "${work:-}" ] || make_work

  # Xvfb picks a free display itself and reports its number once it accepts clients.
  # XVFB_SCREEN (WIDTHxHEIGHTxDEPTH) sets another screen.
  Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  tries=0
  until [ -s "$work/display" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
      echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1
    fi
    sleep 0.1
  done
  DISPLAY=:$(tr -d '\n' <"$work/display")
  XDG_RUNTIME_DIR=$work/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  # The program starts with no settings of its own and leaves the user's alone.
  XDG_CONFIG_HOME=$work/config
  XDG_DATA_HOME=$work/data
  XDG_CACHE_HOME=$work/cache
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
  export DISPLAY XDG_RUNTIME_DIR XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
  unset QT_QPA_PLATFORM
  [ -z "${XVFB_WINDOW_MANAGER:-}" ] || start_window_manager

  "$@" >"$work/app.log" 2>&1 &
  app_pid=$!

  window=
  tries=0
  while [ -z "$window" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ] || ! kill -0 "$app_pid" 2>/dev/null; then
      grep -q 'could not connect to display' "$work/app.log" && return 2
      echo "the window did not appear"; cat "$work/app.log"; exit 1
    fi
    sleep 0.1
    window=$(xdotool search --onlyvisible --name '^Brisquen' 2>/dev/null | head -n 1)
  done
}

# XVFB_WINDOW_MANAGER=openbox: the window manager runs before the program starts, and frames
# its windows as a desktop does. Waits until it has taken the screen.
start_window_manager() {
  need_tools openbox xprop
  openbox --sm-disable >"$work/wm.log" 2>&1 &
  wm_pid=$!
  tries=0
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ] || ! kill -0 "$wm_pid" 2>/dev/null; then
      echo "the window manager did not start"; cat "$work/wm.log"; exit 1
    fi
    sleep 0.1
  done
}

# The place and size of a window's frame, the window manager's decoration and all, as the X
# server has it: X Y WIDTH HEIGHT. Without a window manager, the window itself. (xdotool adds
# the decoration to a framed window's place once more.)
frame_place() {
  set -- $(xwininfo -id "$1" | awk -F: '/Absolute upper-left X/ {x = $2} /Absolute upper-left Y/ {y = $2}
      /Width/ {w = $2} /Height/ {h = $2} END {print x, y, w, h}') \
    $(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ',')
  # Left, right, top, bottom; none without a window manager.
  l=${5:-0} r=${6:-0} t=${7:-0} b=${8:-0}
  echo $(($1 - l)) $(($2 - t)) $(($3 + l + r)) $(($4 + t + b))
}

# start_session PROGRAM [ARGUMENT...]
# Now and then a virtual X server that has reported its display still refuses the program
# ("could not connect to display"), more often while others start and end beside it: such a
# session is started again, once, on a new server.
start_session() {
  start_session_once "$@" && return 0
  echo "the program could not reach the X server; starting the session again"
  cat "$work/app.log"
  kill "$app_pid" ${wm_pid:-} "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work/display" "$work/runtime"
  start_session_once "$@" && return 0
  echo "the window did not appear"; cat "$work/app.log"; exit 1
}

# The place and size of a window as the X server has it: X Y WIDTH HEIGHT.
window_place() {
  xdotool getwindowgeometry --shell "$1" | awk -F= '$1 == "X" {x = $2} $1 == "Y" {y = $2}
    $1 == "WIDTH" {w = $2} $1 == "HEIGHT" {h = $2} END {print x, y, w, h}'
}

# Types a file's name into the name box (at the top left of the client area).
type_file_name() {
  xdotool windowfocus --sync "$window"
  xdotool mousemove --window "$window" 60 16 click 1
  xdotool type --delay 5 "$1"
}

# open_structure: Ctrl+T in the main window, then waits for the structure window to show and
# sets structure to its id.
open_structure() {
  xdotool key ctrl+t
  structure=
  tries=0
  while [ -z "$structure" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ]; then
      echo "Ctrl+T opened no structure window"; cat "$work/app.log"; exit 1
    fi
    sleep 0.1
    structure=$(xdotool search --onlyvisible --name '^Structure - ' 2>/dev/null | head -n 1)
  done
}

# The clipboard as the output box copied it, with the line end of the listing's empty closing
# line, into the file named.
read_clipboard() {
  { xclip -selection "${2:-clipboard}" -o 2>/dev/null; printf '\n'; } >"$1"
}

# Reads the clipboard (or the selection named) until it equals the file `want`, at most
# `tries` times, a tenth of a second apart; false when it never does.
clipboard_becomes() {
  want=$1
  polls=$2
  while :; do
    read_clipboard "$work/got" "${3:-clipboard}"
    cmp -s "$work/got" "$want" && return 0
    polls=$((polls - 1))
    [ $polls -gt 0 ] || return 1
    sleep 0.1
  done
}

# Clicks into the output box and sends the keys given until what they copy equals the file
# `want`, trying at most `tries` times while the scan may still run; shows the difference
# and fails otherwise.
copy_until_equal() {
  want=$1
  tries=$2
  shift 2
  while :; do
    xdotool mousemove --window "$window" 200 300 click 1 "$@"
    clipboard_becomes "$want" 3 && return 0
    tries=$((tries - 1))
    if [ $tries -le 0 ]; then
      echo "the window's copy differs from brisquen-list's listing:"
      diff -u "$want" "$work/got" | head -n 40
      cat "$work/app.log"
      return 1
    fi
  done
}

# A screenshot of the whole screen into the artefact folder, where the tools for it exist.
screenshot() {
  command -v import >/dev/null 2>&1 || return 0
  mkdir -p "$artefacts"
  import -window root "$artefacts/$1" || echo "no screenshot"
}

# How many colours a part of the window shows (WIDTHxHEIGHT+X+Y, from the window's top left):
# 1 for a part of plain background.
colours_in() {
  import -window "$window" -crop "$1" +repage "$work/part.png" 2>/dev/null &&
    convert "$work/part.png" -format '%k' info:
}

# "yes" when the window no longer looks as in the image given.
window_changed_from() {
  import -window "$window" "$work/now.png" 2>/dev/null || return 0
  if compare -metric AE "$1" "$work/now.png" null: >/dev/null 2>&1; then echo no; else echo yes; fi
}
