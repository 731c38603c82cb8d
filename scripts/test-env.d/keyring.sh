# An unlocked GNOME keyring on the private session bus, with its keyrings in the scratch folder.
keyring_env=$(printf 'quillaro-test' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null || true)
[[ -n "$keyring_env" ]] && eval "export $keyring_env"
CLEANUP+=("pkill -u $(id -u) -f 'gnome-keyring-daemon.*--components=secrets' 2>/dev/null")
