/*
 * Builds the card shown for a first take: thumbnail, heading, the folder it was saved to, and
 * buttons to open the file or run the caller's dismiss action. The widget is larger than the
 * visible card, because the layout margins reserve room for the shadow; painting takes that same
 * room off again to find the card. A separate check on the recording's folder tells whether the
 * take counts as a first one.
 */
#include "quillaro/takes/FirstTakeCard.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cctype>
#include <system_error>

#include "quillaro/kit/FileReveal.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/SheetButton.h"
#include "quillaro/takes/TakeTexts.h"
#include "quillaro/takes/TakeThumbnail.h"
#include "TakeQtText.h"

namespace fs = std::filesystem;

namespace quillaro {

namespace {
constexpr int padding = 14;

// The extension is compared in lower case, so "Take.MOV" counts as well as "take.mov".
bool isMovie(const fs::path& path) {
    std::string ext = path.extension().string();
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".mov";
}
}  // namespace

// The path is moved into the member first, so everything below must read the member; the parameter
// is left empty-handed.
FirstTakeCard::FirstTakeCard(fs::path recording, std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), recording_(std::move(recording)) {
    setObjectName(QStringLiteral("firstTakeCard"));
    setAttribute(Qt::WA_TranslucentBackground);
    const QMargins room = FloatingPlate::shadowRoom(shadow);
    auto* row = new QHBoxLayout(this);
    // Shadow room plus padding: the content sits 14 points inside the painted card, not inside the
    // widget's edge.
    row->setContentsMargins(room + QMargins(padding, padding, padding, padding));
    row->setSpacing(14);
    row->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    thumbnail_ = new TakeThumbnail(recording_, this);
    thumbnail_->setFixedSize(96, 60);
    thumbnail_->setCornerRadius(10);
    row->addWidget(thumbnail_, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    column->addWidget(new KitLabel(qs(takeText::yourFirstTake), KitFonts::system(15, QFont::DemiBold), AppPalette::ink,
                                   KitLabel::Lines::cut, this));
    column->addWidget(new KitLabel(savedLine(recording_), KitFonts::system(12.5), AppPalette::secondary,
                                   KitLabel::Lines::cut, this));
    column->addSpacing(6);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    // Opened as it is: a file moved meanwhile is the desktop's to report.
    watch_ = new SheetButton(qs(takeText::watchIt), SheetButton::Kind::primary, false,
                             [file = recording_] { FileReveal::open(file); }, this);
    another_ = new SheetButton(qs(takeText::recordAnother), SheetButton::Kind::quiet, false, std::move(dismiss), this);
    buttons->addWidget(watch_);
    buttons->addWidget(another_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    row->addLayout(column, 1);

    // 372 points, or wider rather than cut a button's title short.
    const QSize hint = row->sizeHint();
    // The layout's hint already includes the shadow room, so the card's width gets it added before
    // the two are compared.
    setFixedSize(std::max(cardWidth + room.left() + room.right(), hint.width()), hint.height());
}

// True for no movie or one, so it holds whether or not the file itself is listed yet. The second
// movie ends the search. A folder that can't be opened also gives true.
bool FirstTakeCard::isFirstTake(const fs::path& file) {
    std::error_code error;
    fs::directory_iterator it(file.parent_path(), error);
    if (error) return true;
    int movies = 0;
    // A listing that breaks off counts what it saw.
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (isMovie(it->path()) && ++movies >= 2) return false;
    }
    return true;
}

// Only the last folder's name is shown: a file in /home/me/Videos gives "Take 1 · saved to
// Videos".
QString FirstTakeCard::savedLine(const fs::path& recording) {
    return qs(takeText::firstTakeSavedTo) + QString::fromStdString(recording.parent_path().filename().string());
}

QRect FirstTakeCard::cardRect() const { return rect() - FloatingPlate::shadowRoom(shadow); }

void FirstTakeCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRectF card(cardRect());
    // The shadow goes first, since the plate is slightly see-through and must lie over it.
    FloatingPlate::paintShadow(p, card, cornerRadius, shadow, QRectF(rect()));
    FloatingPlate::paintMaterial(p, card, cornerRadius);
}

}  // namespace quillaro
