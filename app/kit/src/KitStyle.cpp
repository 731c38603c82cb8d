#include "quillaro/kit/KitStyle.h"

#include <QApplication>
#include <QFocusFrame>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include "quillaro/kit/ComboBoxAccessible.h"
#include "quillaro/kit/FocusRing.h"
#include "quillaro/kit/KitAppearance.h"
#include "quillaro/kit/KitFonts.h"

namespace quillaro {

namespace {

// Fusion, with the kit's focus ring in place of Fusion's own focus rectangles: one indicator,
// drawn the same way around painted and stock controls.
class KitProxyStyle : public QProxyStyle {
public:
    KitProxyStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        // Above the widget, in its window: a frame under it would be hidden by its background.
        if (hint == SH_FocusFrame_AboveWidget) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_FocusFrameHMargin || metric == PM_FocusFrameVMargin) return FocusRing::width;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_FocusFrame) {
            if (const auto* frame = qobject_cast<const QFocusFrame*>(widget); frame && frame->widget())
                FocusRing::paint(*painter, *frame->widget(), QRectF(option->rect));
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_FrameFocusRect) return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

}  // namespace

void applyKitStyle() {
    QApplication::setStyle(new KitProxyStyle);
    QApplication::setFont(KitFonts::system(13));
    KitAppearance::shared().applyToApplication();
    FocusRing::install();
    ComboBoxAccessible::install();
}

}  // namespace quillaro
