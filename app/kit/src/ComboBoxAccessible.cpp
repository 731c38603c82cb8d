/*
 * Describes a non-editable combo box to assistive technology: its current text as the value, its
 * popup as expanded or collapsed, and actions that open the popup. install registers a factory
 * that creates this interface for such boxes, and whatever is not handled here falls through to
 * QAccessibleWidget.
 */
#include "quillaro/kit/ComboBoxAccessible.h"

#include <QAbstractItemView>
#include <QComboBox>

#include <mutex>

namespace quillaro {

ComboBoxAccessible::ComboBoxAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

void ComboBoxAccessible::install() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Installed after Qt's own widgets factory, so asked first.
        QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
            // A null result passes the object on to the factories installed earlier, which is how
            // editable boxes keep Qt's own interface.
            if (auto* box = qobject_cast<QComboBox*>(object); box && !box->isEditable()) return new ComboBoxAccessible(box);
            return nullptr;
        });
    });
}

QComboBox* ComboBoxAccessible::box() const { return static_cast<QComboBox*>(widget()); }

QString ComboBoxAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value) return box()->currentText();
    const QString own = QAccessibleWidget::text(t);
    // An explicitly set name wins; the current text only fills in for an empty one.
    if (t == QAccessible::Name && own.isEmpty()) return box()->currentText();
    return own;
}

QAccessible::State ComboBoxAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = box()->view()->isVisible();
    s.collapsed = !s.expanded;
    return s;
}

QStringList ComboBoxAccessible::actionNames() const {
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
}

void ComboBoxAccessible::doAction(const QString& name) {
    if (name == showMenuAction() || name == pressAction()) return box()->showPopup();
    QAccessibleWidget::doAction(name);
}

}  // namespace quillaro
