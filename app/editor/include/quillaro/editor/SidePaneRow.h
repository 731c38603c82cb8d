#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "quillaro/editor/ResizablePane.h"
#include "quillaro/editor/SidePane.h"

class QHBoxLayout;

namespace quillaro {

class CuelineSettings;

// The side panes right of the page, in SidePane order, each in its ResizablePane at the width the
// fit gives and bound to its width setting. A pane is hosted by kind: its content is made each
// time it opens and goes when it closes, moving in from and out to the trailing edge; a kind
// nobody hosts takes no room.
class SidePaneRow : public QWidget {
    Q_OBJECT
public:
    using Make = std::function<QWidget*()>;

    explicit SidePaneRow(CuelineSettings& settings, QWidget* parent = nullptr);

    void host(SidePane kind, Make make);
    // The panes to show with their stored widths (EditorRules::visiblePanes), and the width of
    // the page and the panes together.
    void setOpen(std::vector<std::pair<SidePane, double>> open);
    void setAvailable(double width);

    // The shown panes, in their order; a pane's frame and content while it shows.
    std::vector<SidePane> shown() const;
    ResizablePane* frame(SidePane kind) const;
    QWidget* content(SidePane kind) const;

    // The narrowest the page and the shown panes fit in (SidePanes::minimumRow).
    double minimumRow() const { return minimumRow_; }
    // A pane is still moving in or out.
    bool isMoving() const;

    // A width setting as the pane's frame reads and drags it.
    static ResizablePane::Width widthSetting(CuelineSettings& settings, SidePane kind);

signals:
    void minimumRowChanged();

private:
    void layOut();
    void fitWidths();
    void followFrame(const ResizablePane* frame);
    void relayColumn();
    void order();

    CuelineSettings& settings_;
    QHBoxLayout* row_;
    std::map<SidePane, Make> makers_;
    std::vector<std::pair<SidePane, double>> open_;
    // The open panes someone hosts, with their stored widths.
    std::vector<std::pair<SidePane, double>> hosted_;
    std::map<SidePane, ResizablePane*> frames_;
    // Panes on their way out, in their place until they are gone.
    std::vector<std::pair<SidePane, QPointer<ResizablePane>>> leaving_;
    double available_ = 0;
    double minimumRow_ = SidePanes::minimumRow({});
};

}  // namespace quillaro
