/*
 * Builds a settings group: a header hidden when empty, a box of rows, and a footer created the
 * first time one is set. The rows are children of the box, which paints the dividers itself from
 * their current geometry, so adding, hiding or removing a row needs no separate divider widgets.
 */
#include "quillaro/kit/FormSection.h"

#include <QPainter>
#include <QVBoxLayout>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/kit/SettingsForm.h"

namespace quillaro {

namespace {

constexpr int rowPadding = 8;

// The grouped box: a faint fill inside a hairline, and a hairline between shown rows.
class FormBox : public QWidget {
public:
    explicit FormBox(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the 1-wide outline on pixel centres and keeps it inside the
        // widget.
        const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        KitPaint::roundedFill(p, face, 8, AppPalette::fill.resolved());
        p.setPen(QPen(AppPalette::hairline.resolved(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(face, 8, 8);
        const QWidget* previous = nullptr;
        // Dividers rely on child order matching the order on screen, which holds as long as rows
        // are appended through addRow.
        for (QObject* child : children()) {
            auto* row = qobject_cast<QWidget*>(child);
            if (!row || row->isHidden()) continue;
            if (previous) {
                // QRect::bottom() is the last row of pixels, hence the + 1. With a bottom of 27
                // and the 17-pixel spacing the next top is 45, so y is (28 + 45) / 2 = 36.5, the
                // centre of a pixel, and the line stays sharp.
                const double y = (previous->geometry().bottom() + 1 + row->geometry().top()) / 2.0;
                p.drawLine(QPointF(12, y), QPointF(width() - 12, y));
            }
            previous = row;
        }
    }
};

}  // namespace

FormSection::FormSection(const QString& header, QWidget* parent)
    : QWidget(parent),
      header_(new KitLabel(header, KitFonts::system(13, QFont::DemiBold), AppPalette::ink)),
      box_(new FormBox(this)),
      rows_(new QVBoxLayout(box_)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(header_);
    column->addWidget(box_);
    header_->setVisible(!header.isEmpty());
    rows_->setContentsMargins(12, rowPadding, 12, rowPadding);
    rows_->setSpacing(2 * rowPadding + 1);
}

void FormSection::addRow(QWidget* row) {
    rows_->addWidget(row);
}

void FormSection::removeRow(QWidget* row) {
    rows_->removeWidget(row);
    // deleteLater waits for the event loop, so the row is hidden and unparented first; otherwise
    // the box would still find it among its children.
    row->hide();
    row->setParent(nullptr);
    row->deleteLater();
}

void FormSection::setFooter(const QString& footer) {
    if (!footer_) {
        footer_ = new FormCaption(footer);
        static_cast<QVBoxLayout*>(layout())->addWidget(footer_);
    }
    footer_->setText(footer);
}

}  // namespace quillaro
