#pragma once

#include <QPointer>

#include "quillaro/kit/OverlayRow.h"

namespace quillaro {

class CuelineSettings;

// The switch of clap-to-record, bound to the setting both ways.
class ClapToggle : public SwitchRow {
    Q_OBJECT
public:
    explicit ClapToggle(CuelineSettings& settings, QWidget* parent = nullptr);

private:
    QPointer<CuelineSettings> settings_;
};

}  // namespace quillaro
