# Services the session bus starts on demand (gvfsd-trash behind `gio trash --list`) must see the
# test's own home and XDG folders, not the ones the bus was started with.
timeout 10 dbus-update-activation-environment HOME XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR ||
  not_started "the session bus's activation environment (dbus-update-activation-environment)"
