#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "quillaro/core/CameraBackground.h"

class QComboBox;

namespace quillaro {

class SmallButton;

// The two modal choosers of the background control, replaceable in tests. Each gives nothing
// when the user cancels.
struct BackgroundChoosers {
    // An image file's path, from a file chooser that offers only the image types Qt reads.
    std::function<std::optional<std::string>(QWidget* parent)> image;
    // An opaque colour, starting from the one given.
    std::function<std::optional<QColor>(const QColor& initial, QWidget* parent)> colour;

    static BackgroundChoosers dialogs();
};

// A colour swatch that opens the injected colour chooser, for an opaque colour.
class BackgroundWell : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundWell(std::function<void()> open, QWidget* parent = nullptr);
    void setColour(const QColor& colour);
    QColor colour() const { return colour_; }
    QSize sizeHint() const override { return {38, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> open_;
    QColor colour_;
};

// What is shown behind the presenter: a menu of Off, Blur, Colour and Image, with a colour well
// while the background is a colour and the image's name (a button that chooses another) while it
// is an image. It only edits the value it is given.
class BackgroundControl : public QWidget {
    Q_OBJECT
public:
    BackgroundControl(std::function<void(CameraBackground)> write, BackgroundChoosers choosers,
                      QWidget* parent = nullptr);

    void display(const CameraBackground& background);
    QComboBox* menu() const { return menu_; }
    BackgroundWell* well() const { return well_; }
    SmallButton* imageButton() const { return image_; }

    // What choosing a kind writes: the switched background, or an image from the chooser; nothing
    // when the chooser is cancelled.
    static std::optional<CameraBackground> chosen(const CameraBackground& current, CameraBackground::Kind kind,
                                                  const std::function<std::optional<std::string>()>& chooseImage);
    // The image button's title: the file's name, its middle elided to fit 140 points.
    static QString imageTitle(const std::string& path, const QFont& font);

    static constexpr int imageTitleWidth = 140;

private:
    void choose(int index);
    void chooseImage();
    void chooseColour();

    std::function<void(CameraBackground)> write_;
    BackgroundChoosers choosers_;
    CameraBackground background_;
    QComboBox* menu_;
    BackgroundWell* well_;
    SmallButton* image_;
};

}  // namespace quillaro
