# Services the session bus starts on demand (gvfsd-trash behind `gio trash --list`) must see the
# test's own XDG folders, not the ones the bus was started with.
dbus-update-activation-environment XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR HOME 2>/dev/null || true
