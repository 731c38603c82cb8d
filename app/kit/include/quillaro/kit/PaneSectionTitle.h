#pragma once

#include "quillaro/kit/KitLabel.h"

namespace quillaro {

// The small title over a block of a side pane: the caption size, semibold, in the faint colour.
class PaneSectionTitle : public KitLabel {
    Q_OBJECT
public:
    explicit PaneSectionTitle(const QString& title, QWidget* parent = nullptr);
};

}  // namespace quillaro
