#pragma once

#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

#include <initializer_list>

#include "quillaro/kit/AppPalette.h"

namespace quillaro::test {

// A strip of side pane, in the pane colour (or another palette colour), holding views in a
// column the way the pane lays them out: 14 in from its sides, 12 apart.
class PaneHost : public QWidget {
public:
    explicit PaneHost(std::initializer_list<QWidget*> views, int width = 300,
                      DynamicColour background = AppPalette::sidebar)
        : background_(background) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(14, 12, 14, 12);
        column->setSpacing(12);
        for (QWidget* view : views) column->addWidget(view);
        setFixedWidth(width);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), background_.resolved());
    }

private:
    DynamicColour background_;
};

}  // namespace quillaro::test
