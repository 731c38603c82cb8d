/*
 * Decides between the light and dark scheme and whether motion is reduced. A forced scheme wins
 * over the system's flag. Each setter notes the resolved scheme, writes its field and lets
 * changeTo compare, so the palette, repaint and signal follow only a visible change.
 */
#include "quillaro/kit/KitAppearance.h"

#include <QApplication>
#include <QWidget>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/DesktopSettings.h"

namespace quillaro {

KitAppearance& KitAppearance::shared() {
    static KitAppearance* appearance = new KitAppearance;  // lives as long as the process
    return *appearance;
}

AppAppearanceScheme KitAppearance::scheme() const {
    if (forced_) return *forced_;
    return systemIsDark_ ? AppAppearanceScheme::dark : AppAppearanceScheme::light;
}

void KitAppearance::setForced(std::optional<AppAppearanceScheme> forced) {
    const auto before = scheme();
    forced_ = forced;
    changeTo(before);
}

void KitAppearance::setSystemIsDark(bool dark) {
    // Resolved before the write: with dark forced, a system change to light gives dark both times
    // and nothing is repainted.
    const auto before = scheme();
    systemIsDark_ = dark;
    changeTo(before);
}

void KitAppearance::changeTo(AppAppearanceScheme before) {
    const auto now = scheme();
    if (now == before) return;
    applyToApplication();
    emit schemeChanged(now);
}

void KitAppearance::applyToApplication() const {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    // Qt's controls take the palette; the kit's own widgets resolve their colours as they paint,
    // so a repaint is all they need.
    QApplication::setPalette(AppPalette::qtPalette(scheme()));
    for (QWidget* w : QApplication::allWidgets()) w->update();
}

bool KitAppearance::reduceMotion() const {
    // The variable outranks the desktop: any value but "1" or "0" falls through, and without
    // desktop settings motion stays on.
    const QByteArray forcedMotion = qgetenv("QUILLARO_REDUCE_MOTION");
    if (forcedMotion == "1") return true;
    if (forcedMotion == "0") return false;
    return desktop_ && !desktop_->animationsEnabled();
}

void KitAppearance::setDesktopSettings(DesktopSettings* settings) { desktop_ = settings; }

}  // namespace quillaro
