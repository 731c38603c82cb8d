/*
 * Presents a segmented switch to assistive technology as a tab list with one child interface per
 * segment. The switch's interface makes children on demand, registers them with QAccessible and
 * keeps only their ids, which serve for lookup and for deletion at the end. A child holds just its
 * parent pointer and index, so it reads title, rectangle and selection from the live switch at
 * each query and sends a press back by index. install() has to run before Qt can build this
 * interface for a switch.
 */
#include "SegmentedSwitchAccessible.h"

#include <QAccessibleActionInterface>

#include <mutex>

#include "quillaro/ai/SegmentedSwitch.h"

namespace quillaro {

namespace {

class SegmentAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    SegmentAccessible(const SegmentedSwitchAccessible* parent, int index) : parent_(parent), index_(index) {}

    // Children stay registered if the segment count drops, so with 3 segments left the child at
    // index 3 reports itself invalid. The parent is tested first because segments() dereferences
    // its widget.
    bool isValid() const override { return parent_->isValid() && index_ < segments().count(); }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override { return const_cast<SegmentedSwitchAccessible*>(parent_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    void setText(QAccessible::Text, const QString&) override {}
    // Clients reach the press action only through this cast; the inheritance alone would not show
    // it to them.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? segments().title(index_) : QString(); }
    QRect rect() const override {
        const QRect r = segments().segmentRect(index_);
        // Accessibility clients expect screen coordinates, while segmentRect() is relative to the
        // switch; only the corner needs mapping.
        return QRect(segments().mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.selectable = true;
        s.selected = segments().current() == index_;
        s.disabled = !segments().isEnabled() || !segments().isSegmentEnabled(index_);
        return s;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction()) segments().press(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    SegmentedSwitch& segments() const { return *parent_->segments(); }

    const SegmentedSwitchAccessible* parent_;
    int index_;
};

}  // namespace

SegmentedSwitchAccessible::SegmentedSwitchAccessible(SegmentedSwitch* segments)
    : QAccessibleWidget(segments, QAccessible::PageTabList) {}

SegmentedSwitchAccessible::~SegmentedSwitchAccessible() {
    // Children hold a raw pointer to this object, so they must be unregistered and deleted before
    // it goes.
    for (const QAccessible::Id id : children_) QAccessible::deleteAccessibleInterface(id);
}

void SegmentedSwitchAccessible::install() {
    static std::once_flag once;
    std::call_once(once, [] {
        QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
            // The cast matches subclasses of the switch too; the null below lets Qt try its other
            // factories.
            if (auto* segments = qobject_cast<SegmentedSwitch*>(object)) return new SegmentedSwitchAccessible(segments);
            return nullptr;
        });
    });
}

SegmentedSwitch* SegmentedSwitchAccessible::segments() const { return static_cast<SegmentedSwitch*>(widget()); }

int SegmentedSwitchAccessible::childCount() const { return segments()->count(); }

QAccessibleInterface* SegmentedSwitchAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    // Filling the gaps in order keeps position i equal to segment i: asking first for child 2
    // creates 0, 1 and 2.
    while (int(children_.size()) <= index) {
        auto* segment = new SegmentAccessible(this, int(children_.size()));
        children_.push_back(QAccessible::registerAccessibleInterface(segment));
    }
    return QAccessible::accessibleInterface(children_[std::size_t(index)]);
}

int SegmentedSwitchAccessible::indexOfChild(const QAccessibleInterface* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        // Ids are resolved at each comparison, and the position found is the segment's index.
        if (QAccessible::accessibleInterface(children_[i]) == child) return int(i);
    }
    return -1;
}

QAccessibleInterface* SegmentedSwitchAccessible::childAt(int x, int y) const {
    const QPoint local = segments()->mapFromGlobal(QPoint(x, y));
    for (int i = 0; i < childCount(); ++i) {
        if (segments()->segmentRect(i).contains(local)) return child(i);
    }
    return nullptr;
}

}  // namespace quillaro
