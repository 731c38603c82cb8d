#pragma once

#include <QPointer>
#include <QWidget>

#include "quillaro/shell/ClientRowLook.h"

class QPushButton;

namespace quillaro {

class FormCaption;
class KitLabel;
class SymbolView;

// One assistant's row of the Assistants tab: not installed, set up with "Remove", or "Set up"
// with the moved-copy line when its entry names another copy. It reads the configuration files
// again whenever it is shown and after every set up or remove.
class ClientRow : public QWidget {
    Q_OBJECT
public:
    ClientRow(MCPStore& mcp, MCPStore::Client client, QWidget* parent = nullptr);

    const ClientRowLook& look() const { return look_; }
    KitLabel* label() const { return label_; }
    QPushButton* button() const { return button_; }
    FormCaption* movedNote() const { return movedNote_; }
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPointer<MCPStore> mcp_;
    MCPStore::Client client_;
    ClientRowLook look_;
    SymbolView* symbol_;
    KitLabel* label_;
    QPushButton* button_;
    FormCaption* movedNote_;
};

}  // namespace quillaro
