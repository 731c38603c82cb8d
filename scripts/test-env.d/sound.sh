# A private PulseAudio server for the sound tests, in this environment's runtime folder. Its
# microphone "quillaro_mic" hears whatever is played to the null sink "quillaro_speaker", so a test
# speaks into it with `paplay -d quillaro_speaker <file.wav>`. A second null sink, "quillaro_room",
# is for tests that must hear only their own sound while others play: they record from its monitor
# "quillaro_room.monitor". Root is allowed: CI runs as root.
sound_dir="$XDG_RUNTIME_DIR/pulse"
mkdir -p "$sound_dir"
export PULSE_RUNTIME_PATH="$sound_dir" PULSE_STATE_PATH="$sound_dir/state"
export PULSE_SERVER="unix:$sound_dir/native"
unset PULSE_COOKIE
cat >"$sound_dir/test.pa" <<PA
load-module module-native-protocol-unix auth-anonymous=1 socket=$sound_dir/native
load-module module-null-sink sink_name=quillaro_speaker rate=48000 channels=2 sink_properties=device.description=Speaker
load-module module-null-sink sink_name=quillaro_room rate=48000 channels=2 sink_properties=device.description=Room
load-module module-remap-source source_name=quillaro_mic master=quillaro_speaker.monitor source_properties=device.description=Microphone
set-default-sink quillaro_speaker
set-default-source quillaro_mic
PA
if command -v pulseaudio >/dev/null; then
  pulseaudio --daemonize=no --system=false --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
    -n -F "$sound_dir/test.pa" --log-target=file:"$sound_dir/server.log" --log-level=notice \
    </dev/null >/dev/null 2>&1 &
  sound_pid=$!
  CLEANUP+=("kill $sound_pid 2>/dev/null; wait $sound_pid 2>/dev/null")
  wait_for 30 pactl info || not_started "the test sound server (pulseaudio)" "$sound_dir/server.log"
fi
