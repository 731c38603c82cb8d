/*
 * Keeps a widget's announced value as a dynamic property on the widget itself and lets Qt's
 * accessibility read it from there. The first setAccessibleValue installs a factory, which gives a
 * ValueAccessible to widgets that carry the property; that interface looks the property up at each
 * query, so there is no second copy to go stale.
 */
#include "AccessibleValue.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace quillaro {

namespace {

constexpr const char* property = "quillaroAccessibleValue";

class ValueAccessible : public QAccessibleWidget {
public:
    explicit ValueAccessible(QWidget* widget)
        : QAccessibleWidget(widget, qobject_cast<QAbstractButton*>(widget) ? QAccessible::Button : QAccessible::Grouping) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return accessibleValue(*widget());
        if (t == QAccessible::Name && !widget()->accessibleName().isEmpty()) return widget()->accessibleName();
        if (t == QAccessible::Name) {
            if (auto* button = qobject_cast<QAbstractButton*>(widget())) return button->text();
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    if (object && object->isWidgetType() && object->property(property).isValid())
        return new ValueAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

void setAccessibleValue(QWidget& widget, const QString& value) {
    static const bool installed = (QAccessible::installFactory(factory), true);
    (void)installed;
    // An unset property also reads as an empty string, so the isValid test is what lets an empty
    // first value be stored and the widget qualify for the factory.
    if (widget.property(property).toString() == value && widget.property(property).isValid()) return;
    widget.setProperty(property, value);
    if (QAccessible::isActive()) {
        QAccessibleEvent event(&widget, QAccessible::ValueChanged);
        QAccessible::updateAccessibility(&event);
    }
}

QString accessibleValue(const QWidget& widget) { return widget.property(property).toString(); }

}  // namespace quillaro
