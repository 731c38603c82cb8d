/*
 * Shows screen readers the parts that the canvas only draws, as children of the canvas's own
 * interface. A child holds just a kind and a name and looks its part up in accessibleParts at
 * every query, so its text, place and validity follow the drawing. CanvasAccessible makes a child
 * when it is first asked for and keeps its identifier, so a part keeps one interface for as long
 * as the canvas's interface lives.
 */
#include "CanvasAccessible.h"

#include <mutex>
#include <optional>

namespace quillaro {

namespace {

using Part = CuelineCanvas::AccessiblePart;

// One part of the drawing, found again by its kind and name whenever it is asked: it is valid
// while the part shows. A control is a button that can be pressed.
class PartAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PartAccessible(const CanvasAccessible* canvas, CanvasAccessible::Key key) : canvas_(canvas), key_(std::move(key)) {}

    bool isValid() const override { return current().has_value(); }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override { return const_cast<CanvasAccessible*>(canvas_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override {
        return key_.first == Part::Kind::control ? QAccessible::Button : QAccessible::StaticText;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface && key_.first == Part::Kind::control
                   ? static_cast<QAccessibleActionInterface*>(this)
                   : nullptr;
    }
    QStringList actionNames() const override {
        return key_.first == Part::Kind::control ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& action) override {
        if (action != pressAction()) return;
        // The control may have gone since the action was offered, or have no handler; then nothing
        // happens.
        if (const auto part = current(); part && part->press) part->press();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override {
        const auto part = current();
        return part && t == QAccessible::Name ? part->name : QString();
    }
    QRect rect() const override {
        const auto part = current();
        if (!part) return {};
        // Rounds outwards to whole points, so the rectangle never cuts the part: 10.4 to 30.6
        // becomes 10 to 31.
        const QRect r = part->rect.toAlignedRect();
        return QRect(canvas_->canvas()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = key_.first != Part::Kind::control;
        s.invalid = !isValid();
        return s;
    }

private:
    // The first match wins, so kind and name together must tell the shown parts apart; a part
    // whose name changes counts as another one.
    std::optional<Part> current() const {
        for (const Part& part : canvas_->canvas()->accessibleParts()) {
            if (part.kind == key_.first && part.name == key_.second) return part;
        }
        return std::nullopt;
    }

    const CanvasAccessible* canvas_;
    CanvasAccessible::Key key_;
};

}  // namespace

CanvasAccessible::CanvasAccessible(CuelineCanvas* canvas) : QAccessibleWidget(canvas, QAccessible::Canvas) {}

CanvasAccessible::~CanvasAccessible() {
    // The children point back to this object, so they are taken out of Qt's registry, which
    // deletes them, before it goes.
    for (const auto& [kind, id] : parts_) QAccessible::deleteAccessibleInterface(id);
}

void CanvasAccessible::install() {
    static std::once_flag once;
    std::call_once(once, [] {
        QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
            if (auto* canvas = qobject_cast<CuelineCanvas*>(object)) return new CanvasAccessible(canvas);
            // Null leaves any other object to the remaining factories.
            return nullptr;
        });
    });
}

CuelineCanvas* CanvasAccessible::canvas() const { return static_cast<CuelineCanvas*>(widget()); }

int CanvasAccessible::childCount() const { return int(canvas()->accessibleParts().size()); }

QAccessibleInterface* CanvasAccessible::child(int index) const {
    const auto parts = canvas()->accessibleParts();
    if (index < 0 || index >= int(parts.size())) return nullptr;
    const Key key{parts[std::size_t(index)].kind, parts[std::size_t(index)].name};
    // Qt owns a child once it is registered; parts_ keeps only the identifier. Entries of parts
    // that no longer show stay, so a part that returns under the same name gets its old interface,
    // valid again.
    if (const auto found = parts_.find(key); found != parts_.end()) return QAccessible::accessibleInterface(found->second);
    auto* part = new PartAccessible(this, key);
    parts_.emplace(key, QAccessible::registerAccessibleInterface(part));
    return part;
}

// Finds only children that child has already handed out, and makes none: a part not asked for yet,
// or one that no longer shows, gives -1.
int CanvasAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto parts = canvas()->accessibleParts();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto found = parts_.find(Key{parts[i].kind, parts[i].name});
        if (found != parts_.end() && QAccessible::accessibleInterface(found->second) == child) return int(i);
    }
    return -1;
}

QAccessibleInterface* CanvasAccessible::childAt(int x, int y) const {
    const QPointF local = canvas()->mapFromGlobal(QPoint(x, y));
    const auto parts = canvas()->accessibleParts();
    // The badge lies above the announcement when they meet.
    for (int i = int(parts.size()) - 1; i >= 0; --i) {
        if (parts[std::size_t(i)].rect.contains(local)) return child(i);
    }
    return nullptr;
}

}  // namespace quillaro
