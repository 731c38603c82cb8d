#pragma once

#include <QPointer>
#include <vector>

#include "quillaro/kit/SettingsForm.h"

namespace quillaro {

class ClientRow;
class FormSwitch;
class MCPStore;

// The Assistants tab: the two sharing switches, one row per assistant, and the store's failure
// text as the last line until a later set up or remove succeeds.
class MCPSettingsTab : public SettingsForm {
    Q_OBJECT
public:
    explicit MCPSettingsTab(MCPStore& mcp, QWidget* parent = nullptr);

    FormSwitch* sharing() const { return sharing_; }
    FormSwitch* writes() const { return writes_; }
    const std::vector<ClientRow*>& rows() const { return rows_; }
    FormCaption* failure() const { return failure_; }

private:
    void showStore();

    QPointer<MCPStore> mcp_;
    FormSwitch* sharing_;
    FormSwitch* writes_;
    std::vector<ClientRow*> rows_;
    FormCaption* failure_;
};

}  // namespace quillaro
