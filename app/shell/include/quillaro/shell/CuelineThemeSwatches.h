#pragma once

#include <QColor>
#include <QWidget>

#include <vector>

#include "quillaro/display/CuelineTheme.h"

namespace quillaro {

// The cue display's themes as small swatches in their own colours (classic, paper, amber), each
// with the theme's name as its help. They choose nothing: the theme is set in Appearance.
class CuelineThemeSwatches : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 18;

    explicit CuelineThemeSwatches(QWidget* parent = nullptr);

    // The sample colour a theme's swatch is filled with.
    static QColor fill(CuelineTheme theme);
    const std::vector<QWidget*>& swatches() const { return swatches_; }

private:
    std::vector<QWidget*> swatches_;
};

}  // namespace quillaro
