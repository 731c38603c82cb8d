# An unlocked GNOME keyring on the private session bus, with its keyrings in the scratch folder
# ($XDG_DATA_HOME/keyrings). The daemon is started here, not by bus activation, because only a
# daemon given the password on its standard input creates and unlocks the default keyring.
keyring_env=$(printf 'quillaro-test' | timeout 30 gnome-keyring-daemon --unlock --components=secrets 2>/dev/null) ||
  not_started "the keyring (gnome-keyring-daemon)"
[[ -n "$keyring_env" ]] && eval "export $keyring_env"
wait_for 30 gdbus wait --session --timeout 5 org.freedesktop.secrets ||
  not_started "the keyring's Secret Service (org.freedesktop.secrets on the session bus)"
# Stop exactly the daemon that owns the Secret Service name on this private bus, and no other
# user's or session's keyring.
keyring_pid=$(timeout 10 gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
  --method org.freedesktop.DBus.GetConnectionUnixProcessID org.freedesktop.secrets 2>/dev/null |
  sed -n 's/^(uint32 \([0-9]*\),)$/\1/p') || keyring_pid=
[[ -n "$keyring_pid" ]] && CLEANUP+=("kill $keyring_pid 2>/dev/null")
unset keyring_env keyring_pid
