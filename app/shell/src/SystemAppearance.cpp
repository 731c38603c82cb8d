/*
 * Keeps a copy of the desktop's dark setting and emits `isDarkChanged` only when a desktop change
 * really alters it.
 */
#include "quillaro/shell/SystemAppearance.h"

#include "quillaro/kit/DesktopSettings.h"

namespace quillaro {

SystemAppearance::SystemAppearance(DesktopSettings& desktop, QObject* parent)
    : QObject(parent), desktop_(&desktop), isDark_(desktop.isDark()) {
    connect(&desktop, &DesktopSettings::changed, this, &SystemAppearance::refresh);
}

bool SystemAppearance::readIsDark() const { return desktop_ && desktop_->isDark(); }

void SystemAppearance::refresh() {
    // With the desktop gone the last value stays; reading on would report light.
    if (!desktop_) return;
    const bool dark = readIsDark();
    if (dark == isDark_) return;
    isDark_ = dark;
    emit isDarkChanged(dark);
}

}  // namespace quillaro
