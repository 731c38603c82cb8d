#pragma once

#include <QAccessibleWidget>

#include <vector>

namespace quillaro {

class SegmentedSwitch;

// What a screen reader finds in a segmented switch: one tab per segment, named by its title,
// the current one selected, a disabled one unavailable, each pressed by its action.
class SegmentedSwitchAccessible : public QAccessibleWidget {
public:
    explicit SegmentedSwitchAccessible(SegmentedSwitch* segments);
    ~SegmentedSwitchAccessible() override;

    // Installs the factory that gives every segmented switch this interface; once per process.
    static void install();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    SegmentedSwitch* segments() const;

private:
    mutable std::vector<QAccessible::Id> children_;
};

}  // namespace quillaro
