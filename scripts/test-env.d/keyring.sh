# An unlocked GNOME keyring on the private session bus, with its keyrings in the scratch folder
# ($XDG_DATA_HOME/keyrings). The daemon is started here, not by bus activation, because only a
# daemon given the password on its standard input creates and unlocks the default keyring.
keyring_env=$(printf 'quillaro-test' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null) || keyring_env=
[[ -n "$keyring_env" ]] && eval "export $keyring_env"
if gdbus wait --session --timeout 10 org.freedesktop.secrets 2>/dev/null; then
  # Stop exactly the daemon that owns the Secret Service name on this private bus, and no other
  # user's or session's keyring.
  keyring_pid=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.GetConnectionUnixProcessID org.freedesktop.secrets 2>/dev/null |
    sed -n 's/^(uint32 \([0-9]*\),)$/\1/p') || keyring_pid=
  [[ -n "$keyring_pid" ]] && CLEANUP+=("kill $keyring_pid 2>/dev/null")
else
  echo "test-env: gnome-keyring-daemon did not come up on the session bus; keyring tests will fail" >&2
fi
unset keyring_env keyring_pid
