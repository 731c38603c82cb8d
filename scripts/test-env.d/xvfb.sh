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
  for _ in $(seq 1 100); do
    [[ -s "$xvfb_dir/display" ]] && break
    sleep 0.05
  done
  if [[ -s "$xvfb_dir/display" ]]; then
    export QUILLARO_XVFB_DISPLAY=":$(tr -d '[:space:]' <"$xvfb_dir/display")"
    DISPLAY="$QUILLARO_XVFB_DISPLAY" openbox --sm-disable </dev/null >"$xvfb_dir/openbox.log" 2>&1 &
    openbox_pid=$!
    CLEANUP=("kill $openbox_pid 2>/dev/null; wait $openbox_pid 2>/dev/null" "${CLEANUP[@]}")
    # Windows mapped before the window manager runs are not managed: wait for it.
    for _ in $(seq 1 100); do
      DISPLAY="$QUILLARO_XVFB_DISPLAY" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break
      sleep 0.05
    done
  else
    echo "test-env: Xvfb did not start (see $xvfb_dir/server.log); window tests will fail" >&2
  fi
  unset xvfb_dir xvfb_pid openbox_pid
fi
