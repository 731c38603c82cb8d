#pragma once

#include <QAccessibleWidget>

class QComboBox;

namespace quillaro {

// What a screen reader reads of a pop-up button (a QComboBox that cannot be typed into): named by
// its accessible name, the label it sits under, with the chosen entry as its value. Its pop-up list
// is its own window, read while it is open and left out of the tree once closed, where its rows
// would still claim the focus.
class ComboBoxAccessible : public QAccessibleWidget {
public:
    explicit ComboBoxAccessible(QComboBox* box);

    // Serves every such box of the application; once.
    static void install();

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QStringList actionNames() const override;
    void doAction(const QString& name) override;

private:
    QComboBox* box() const;
};

}  // namespace quillaro
