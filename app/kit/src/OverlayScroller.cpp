/*
 * Gives a scroll bar its own Fusion-based style that asks for transient bars, which show while
 * scrolling and then disappear, and a plain arrow cursor.
 */
#include "quillaro/kit/OverlayScroller.h"

#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>

namespace quillaro {

namespace {

class OverlayScrollStyle : public QProxyStyle {
public:
    OverlayScrollStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_ScrollBar_Transient) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

}  // namespace

void useOverlayScroller(QScrollBar& bar) {
    auto* style = new OverlayScrollStyle;
    // setStyle() takes no ownership; as a child, the style is deleted with its bar.
    style->setParent(&bar);
    bar.setStyle(style);
    bar.setCursor(Qt::ArrowCursor);
}

}  // namespace quillaro
