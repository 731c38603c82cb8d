#pragma once

#include <QWidget>

namespace quillaro {

class KitLabel;
class SymbolView;

// The row above the page while an AI draft exists: the document symbol, whose help says the
// script stays as it is until the draft is accepted, and the selected item's name on one line,
// on the bar material.
class ScriptPaneHeader : public QWidget {
    Q_OBJECT
public:
    explicit ScriptPaneHeader(const QString& name, QWidget* parent = nullptr);

    QString name() const;
    void setName(const QString& name);
    SymbolView* symbol() const { return symbol_; }
    KitLabel* nameLabel() const { return name_; }
    // The bar material's fill in the current appearance.
    static QColor fill();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SymbolView* symbol_;
    KitLabel* name_;
};

}  // namespace quillaro
