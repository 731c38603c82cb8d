# A private X server with the openbox window manager for the window tests (real windows, focus,
# pointer drags moved by xdotool). Xvfb picks a free display number itself (-displayfd), since
# several test runs share the machine. DISPLAY is not exported: tests stay on Qt's offscreen
# platform unless they run through scripts/on-test-display, which uses QUILLARO_XVFB_DISPLAY.
if command -v Xvfb >/dev/null && command -v openbox >/dev/null; then
  xvfb_dir="$QUILLARO_SCRATCH/xvfb"
  mkdir -p "$xvfb_dir"
  : >"$xvfb_dir/display"
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$xvfb_dir/display" \
    </dev/null >"$xvfb_dir/server.log" 2>&1 &
  xvfb_pid=$!
  CLEANUP+=("kill $xvfb_pid 2>/dev/null; wait $xvfb_pid 2>/dev/null")
  wait_for 30 test -s "$xvfb_dir/display" || not_started "the test X server (Xvfb)" "$xvfb_dir/server.log"
  export QUILLARO_XVFB_DISPLAY=":$(tr -d '[:space:]' <"$xvfb_dir/display")"
  DISPLAY="$QUILLARO_XVFB_DISPLAY" openbox --sm-disable </dev/null >"$xvfb_dir/openbox.log" 2>&1 &
  openbox_pid=$!
  CLEANUP=("kill $openbox_pid 2>/dev/null; wait $openbox_pid 2>/dev/null" "${CLEANUP[@]}")
  # Windows mapped before the window manager runs are not managed: wait for it.
  wait_for 30 bash -c 'xprop -display "$1" -root _NET_SUPPORTING_WM_CHECK | grep -q window' - "$QUILLARO_XVFB_DISPLAY" ||
    not_started "the test window manager (openbox)" "$xvfb_dir/openbox.log"
  unset xvfb_dir xvfb_pid openbox_pid
fi
