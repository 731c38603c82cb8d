/*
 * Lets the user pick a camera background by kind, colour or image, and hands each choice to a
 * write callback. What is shown comes in through display(), which stores the background and shows
 * the colour well or the image button to match its kind. Choices start from that stored value. The
 * dialogs sit behind replaceable functions, where an empty result means that the user cancelled
 * and nothing is written.
 */
#include "quillaro/camera/BackgroundControl.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

#include <filesystem>

#include "quillaro/camera/CameraTexts.h"
#include "quillaro/display/CuelinePalette.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/kit/SmallButton.h"

namespace quillaro {

BackgroundChoosers BackgroundChoosers::dialogs() {
    BackgroundChoosers choosers;
    choosers.image = [](QWidget* parent) -> std::optional<std::string> {
        QFileDialog dialog(parent, CameraTexts::imagePrompt);
        dialog.setFileMode(QFileDialog::ExistingFile);
        // The filter is built from the formats that QImageReader can decode here, so it follows
        // the installed image plugins.
        QStringList types;
        for (const QByteArray& type : QImageReader::supportedMimeTypes()) types << QString::fromLatin1(type);
        dialog.setMimeTypeFilters(types);
        // exec() blocks in a nested event loop until the dialog closes.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        return dialog.selectedFiles().front().toStdString();
    };
    choosers.colour = [](const QColor& initial, QWidget* parent) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(initial, parent);
        // QColorDialog reports a cancel as an invalid colour, which becomes an empty result here.
        if (!chosen.isValid()) return std::nullopt;
        return chosen;
    };
    return choosers;
}

BackgroundWell::BackgroundWell(std::function<void()> open, QWidget* parent) : QWidget(parent), open_(std::move(open)) {
    setToolTip(CameraTexts::colourHelp);
    setAccessibleName(CameraTexts::colourHelp);
    setCursor(Qt::PointingHandCursor);
}

void BackgroundWell::setColour(const QColor& colour) {
    if (colour == colour_) return;
    colour_ = colour;
    update();
}

void BackgroundWell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel outline on pixel centres, so it stays sharp under
    // antialiasing: a 40-pixel width runs from 0.5 to 39.5.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    KitPaint::roundedFill(p, r, 5, AppPalette::raised.resolved());
    p.setPen(QPen(AppPalette::hairline.resolved(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, 5, 5);
    // The chosen colour is inset by 3 pixels, which leaves a rim of the raised fill between it and
    // the outline.
    KitPaint::roundedFill(p, r.adjusted(3, 3, -3, -3), 3, colour_);
}

// Only a left release inside the well opens the chooser, so dragging off before letting go cancels
// the click.
void BackgroundWell::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && open_) open_();
}

BackgroundControl::BackgroundControl(std::function<void(CameraBackground)> write, BackgroundChoosers choosers,
                                     QWidget* parent)
    : QWidget(parent),
      write_(std::move(write)),
      choosers_(std::move(choosers)),
      menu_(new QComboBox),
      well_(new BackgroundWell([this] { chooseColour(); })),
      image_(new SmallButton(QString(), AppPalette::ink, [this] { chooseImage(); })) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    menu_->setFont(KitFonts::system(KitFonts::calloutSize));
    menu_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    menu_->setAccessibleName(CameraTexts::background);
    // Rows follow the order of allCases, and choose() maps an index back through the same list.
    // display() uses the kind's integer value as the row, so the enum values must run from 0 in
    // that order.
    for (CameraBackground::Kind kind : allCases<CameraBackground::Kind>()) {
        menu_->addItem(QString::fromStdString(title(kind)));
    }
    image_->setFont(KitFonts::system(KitFonts::calloutSize));
    image_->setToolTip(CameraTexts::otherImage);
    row->addWidget(menu_, 0, Qt::AlignVCenter);
    row->addWidget(well_, 0, Qt::AlignVCenter);
    row->addWidget(image_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    connect(menu_, &QComboBox::activated, this, &BackgroundControl::choose);
    display(background_);
}

void BackgroundControl::display(const CameraBackground& background) {
    background_ = background;
    const QSignalBlocker quiet(menu_);
    menu_->setCurrentIndex(int(background.kind()));
    const auto* colour = std::get_if<CameraBackground::Colour>(&background.value);
    well_->setVisible(colour != nullptr);
    // Without a colour background the well is hidden and holds the default colour.
    well_->setColour(qColor(colour ? colour->colour : CameraBackground::defaultColour()));
    const auto* image = std::get_if<CameraBackground::Image>(&background.value);
    image_->setVisible(image != nullptr);
    if (image) {
        image_->setText(imageTitle(image->path, image_->font()));
        // The new name can change the button's width, so the layout is told to measure it again.
        image_->updateGeometry();
    }
}

// Asks for an image only when the current background cannot switch to the kind by itself. Empty
// when the user then cancels.
std::optional<CameraBackground> BackgroundControl::chosen(const CameraBackground& current, CameraBackground::Kind kind,
                                                          const std::function<std::optional<std::string>()>& chooseImage) {
    if (auto switched = current.switched(kind)) return switched;
    if (auto path = chooseImage()) return CameraBackground{CameraBackground::Image{*path}};
    return std::nullopt;
}

// Shows the file name without its folders, so "/pictures/sea.png" gives "sea.png". A name that is
// too wide loses its middle, which keeps the beginning and the extension readable.
QString BackgroundControl::imageTitle(const std::string& path, const QFont& font) {
    const QString name = QString::fromStdString(std::filesystem::path(path).filename().string());
    return QFontMetrics(font).elidedText(name, Qt::ElideMiddle, imageTitleWidth);
}

void BackgroundControl::choose(int index) {
    const auto kinds = allCases<CameraBackground::Kind>();
    if (index < 0 || index >= int(kinds.size())) return;
    const auto next = chosen(background_, kinds[index], [this] { return choosers_.image(window()); });
    if (next) write_(*next);
    // The menu already shows the picked row at this point. After a cancel, displaying the stored
    // background puts the row back; after a choice, the well and the image button follow at once.
    display(next ? *next : background_);
}

// Replaces the image of an image background. Unlike choose(), this only writes: the button's text
// changes with the next display().
void BackgroundControl::chooseImage() {
    if (auto path = choosers_.image(window())) write_(CameraBackground{CameraBackground::Image{*path}});
}

void BackgroundControl::chooseColour() {
    const auto* colour = std::get_if<CameraBackground::Colour>(&background_.value);
    const QColor initial = qColor(colour ? colour->colour : CameraBackground::defaultColour());
    const auto picked = choosers_.colour(initial, window());
    if (!picked) return;
    QColor opaque = *picked;
    // Backgrounds are written fully opaque, whatever alpha the chooser returned. If the colour
    // cannot be converted, nothing is written.
    opaque.setAlphaF(1.0);
    if (auto converted = rgbaFrom(opaque)) write_(CameraBackground{CameraBackground::Colour{*converted}});
}

}  // namespace quillaro
