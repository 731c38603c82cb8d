#include "quillaro/kit/KitStyle.h"

#include <QApplication>
#include <QStyleFactory>

#include "quillaro/kit/KitAppearance.h"
#include "quillaro/kit/KitFonts.h"

namespace quillaro {

void applyKitStyle() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(KitFonts::system(13));
    KitAppearance::shared().applyToApplication();
}

}  // namespace quillaro
