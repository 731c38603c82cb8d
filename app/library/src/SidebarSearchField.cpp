/*
 * Shows the sidebar's search field and keeps it in step with the query in SidebarState. Typing
 * passes the text to setQuery, and the clear button sets an empty query; either way queryChanged
 * comes back and updates the field and the button. The round trip ends because setQuery emits
 * nothing for an equal query and the field is set only when its text differs.
 */
#include "quillaro/librarybrowser/SidebarSearchField.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/IconTable.h"
#include "quillaro/kit/KitButton.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/librarybrowser/LibraryTexts.h"
#include "quillaro/librarybrowser/SidebarState.h"

namespace quillaro {

namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

constexpr int plateHeight = 34;
constexpr int marginX = 14, marginTop = 4, marginBottom = 10, padX = 10, spacing = 8;

// A symbol drawn in the faint colour, at a given font size.
class SymbolMark : public QWidget {
public:
    // Widget and symbol take their size from the same pixelsFor call, so the symbol fits the
    // widget exactly.
    SymbolMark(Symbol symbol, double fontSize, QWidget* parent) : QWidget(parent), symbol_(symbol), size_(fontSize) {
        setFixedSize(IconTable::pixelsFor(fontSize), IconTable::pixelsFor(fontSize));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        IconTable::paint(p, rect(), symbol_, IconTable::pixelsFor(size_), AppPalette::faint.resolved());
    }

private:
    Symbol symbol_;
    double size_;
};

class ClearButton : public KitButton {
public:
    using KitButton::KitButton;
    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        IconTable::paint(p, rect(), Symbol("xmark.circle.fill"), IconTable::pixelsFor(13), AppPalette::faint.resolved());
    }
};

}  // namespace

SidebarSearchField::SidebarSearchField(SidebarState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // 4 + 34 + 10 = 48 pixels, of which paintEvent fills only the 34 of the plate.
    setFixedHeight(marginTop + plateHeight + marginBottom);
    auto* row = new QHBoxLayout(this);
    // The side margins add padX to the plate's own marginX, so the contents start 24 pixels in, 10
    // inside the plate's edge.
    row->setContentsMargins(marginX + padX, marginTop, marginX + padX, marginBottom);
    row->setSpacing(spacing);
    row->addWidget(new SymbolMark(Symbol("magnifyingglass"), 13, this), 0, Qt::AlignVCenter);

    field_ = new QLineEdit(this);
    field_->setFrame(false);
    field_->setAttribute(Qt::WA_TranslucentBackground);
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; padding: 0; }"));
    field_->setFont(KitFonts::system(14));
    field_->setPlaceholderText(qs(texts::searchPlaceholder));
    field_->setAccessibleName(qs(texts::searchLabel));
    field_->setAcceptDrops(false);  // a row dragged across must not type its id into the search
    row->addWidget(field_, 1);

    clear_ = new ClearButton([this] { state_.setQuery({}); }, this);
    clear_->setAccessibleName(qs(texts::clearSearch));
    clear_->setFixedSize(18, 18);
    // A click on the button leaves the keyboard focus where it is, so typing can go on after
    // clearing.
    clear_->setFocusPolicy(Qt::NoFocus);
    clear_->hide();
    row->addWidget(clear_, 0, Qt::AlignVCenter);

    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) { state_.setQuery(text.toStdString()); });
    connect(&state_, &SidebarState::queryChanged, this, [this] {
        const QString query = QString::fromStdString(state_.query());
        // Setting an equal text again would still move the cursor to the end and disturb typing in
        // the middle of the query.
        if (field_->text() != query) field_->setText(query);
        clear_->setVisible(!query.isEmpty());
    });
}

QRect SidebarSearchField::plate() const {
    return {marginX, marginTop, width() - 2 * marginX, plateHeight};
}

void SidebarSearchField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    KitPaint::roundedFill(p, plate(), 8, AppPalette::fill.resolved());
}

}  // namespace quillaro
