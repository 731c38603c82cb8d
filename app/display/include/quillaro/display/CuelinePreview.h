#pragma once

#include <QImage>
#include <QSizeF>
#include <QWidget>

#include <memory>

namespace quillaro {

class CuelineCanvas;
class CuelineSession;
class CuelineSettings;
class TakeStatus;
class Timeline;

// The cue canvas of a full-size screen shrunk to a width: laid out at the screen's size, so its
// lines break as there, drawn scaled into a rounded rectangle with a hairline border. It is not
// navigable and lets clicks and the wheel through to what lies behind it.
class CuelinePreview : public QWidget {
    Q_OBJECT

public:
    CuelinePreview(CuelineSession& session, CuelineSettings& settings, TakeStatus& take,
                   std::shared_ptr<Timeline> timeline, QSizeF display, double width, QWidget* parent = nullptr);
    ~CuelinePreview() override;

    // width by display height times the scale.
    QSizeF previewSize() const;
    // Drawn at a new width, the display's shape kept.
    void setWidth(double width);
    double scale() const { return width_ / display_.width(); }
    const CuelineCanvas& canvas() const { return *canvas_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSizeF display_;
    double width_;
    // A window of its own that is never on screen: laid out at the display's size and drawn here.
    std::unique_ptr<CuelineCanvas> canvas_;
    QImage frame_;  // its last frame, shrunk; drawn again when it asks for a frame
};

}  // namespace quillaro
