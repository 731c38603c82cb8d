#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

#include "quillaro/shell/ConsentBox.h"

namespace quillaro {

class Ledger;
class MCPStore;

// The assistants step: what an assistant with access to the scripts does, and the sharing
// switch, saved the moment it is changed. Writing and the assistants' set-up stay in Settings.
class AssistantsStep : public QWidget {
    Q_OBJECT
public:
    explicit AssistantsStep(MCPStore& mcp, QWidget* parent = nullptr);

    QCheckBox* sharing() const { return sharing_; }
    const std::vector<Ledger*>& points() const { return points_; }

private:
    QPointer<MCPStore> mcp_;
    ConsentBox* sharing_;
    std::vector<Ledger*> points_;
};

}  // namespace quillaro
