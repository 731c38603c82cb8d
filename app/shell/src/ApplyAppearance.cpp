/*
 * Gives the kit two inputs, the desktop's mode and an optional scheme that the choice forces.
 */
#include "quillaro/shell/ApplyAppearance.h"

#include "quillaro/kit/KitAppearance.h"
#include "quillaro/shell/SystemAppearance.h"

namespace quillaro {

void apply(AppAppearance choice, SystemAppearance& system) {
    auto& kit = KitAppearance::shared();
    // The kit always knows the desktop's mode; the choice decides whether it shows.
    QObject::connect(&system, &SystemAppearance::isDarkChanged, &kit, &KitAppearance::setSystemIsDark,
                     Qt::UniqueConnection);
    // The signal reports only later changes, so the present mode is handed over here. Repeated
    // calls are fine, as the unique connection is made only once.
    kit.setSystemIsDark(system.isDark());
    switch (choice) {
        case AppAppearance::system:
            kit.setForced(std::nullopt);
            break;
        case AppAppearance::light:
            kit.setForced(AppAppearanceScheme::light);
            break;
        case AppAppearance::dark:
            kit.setForced(AppAppearanceScheme::dark);
            break;
    }
}

}  // namespace quillaro
