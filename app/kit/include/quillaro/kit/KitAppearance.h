#pragma once

#include <QObject>

#include <optional>

#include "quillaro/core/AppAppearance.h"

namespace quillaro {

class DesktopSettings;

// The appearance the kit draws in, and whether animations are reduced. One per process, on the
// main thread. The system's mode comes in through setSystemIsDark (the shell's observer feeds
// it); the application's own choice forces one mode on top. A change of the drawing mode
// repaints every widget and hands Qt's own controls the matching palette.
class KitAppearance : public QObject {
    Q_OBJECT
public:
    static KitAppearance& shared();

    AppAppearanceScheme scheme() const;
    bool isDark() const { return scheme() == AppAppearanceScheme::dark; }

    // The forced mode: nothing while the application follows the system.
    std::optional<AppAppearanceScheme> forced() const { return forced_; }
    void setForced(std::optional<AppAppearanceScheme> forced);
    bool systemIsDark() const { return systemIsDark_; }
    void setSystemIsDark(bool dark);

    // Reduce Motion as of now: QUILLARO_REDUCE_MOTION=1|0 wins; else the desktop's
    // enable-animations (through the reader given here), else off.
    bool reduceMotion() const;
    // Hands the running application the palette of the current mode and repaints its widgets.
    void applyToApplication() const;
    void setDesktopSettings(DesktopSettings* settings);

signals:
    void schemeChanged(quillaro::AppAppearanceScheme scheme);

private:
    KitAppearance() = default;
    void changeTo(AppAppearanceScheme before);

    std::optional<AppAppearanceScheme> forced_;
    bool systemIsDark_ = false;
    DesktopSettings* desktop_ = nullptr;
};

}  // namespace quillaro
