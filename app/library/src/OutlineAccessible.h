#pragma once

#include <QAccessibleWidget>

#include <map>
#include <string>

namespace quillaro {

class LibraryOutline;

// What a screen reader finds in the outline: one tree item per visible row, named after its
// item, its tooltip as the description, selected and expanded states, and the row's buttons
// (the disclosure triangle, the actions menu) as its actions.
class OutlineAccessible : public QAccessibleWidget {
public:
    explicit OutlineAccessible(LibraryOutline* outline);
    ~OutlineAccessible() override;

    // Installs the factory that gives every outline this interface; once per process.
    static void install();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    LibraryOutline* outline() const;

private:
    // Row interfaces by the row's key (its item's id, or the placeholder's place).
    mutable std::map<std::string, QAccessible::Id> rows_;
};

}  // namespace quillaro
