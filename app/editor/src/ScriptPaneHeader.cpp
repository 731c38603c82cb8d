/*
 * Draws the strip that names the script above the page, shown by the editor while a draft is open:
 * an icon with help text and the name on a tinted ground.
 */
#include "quillaro/editor/ScriptPaneHeader.h"

#include <QHBoxLayout>
#include <QPainter>

#include "quillaro/editor/EditorViewTexts.h"
#include "quillaro/kit/KitFonts.h"
#include "quillaro/kit/KitLabel.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/kit/SymbolView.h"

namespace quillaro {

ScriptPaneHeader::ScriptPaneHeader(const QString& name, QWidget* parent)
    : QWidget(parent),
      symbol_(new SymbolView(Symbol("doc.text"), AppPalette::secondary, IconTable::pixelsFor(KitFonts::calloutSize), this)),
      name_(new KitLabel(name, KitFonts::system(KitFonts::calloutSize, QFont::Medium), AppPalette::ink,
                         KitLabel::Lines::cut, this)) {
    setObjectName(QStringLiteral("scriptPaneHeader"));
    // Fixed in height, so that the strip keeps to what its row needs and the page below gets the
    // rest.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    symbol_->setHelp(EditorViewTexts::draftHeaderHelp);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    row->addWidget(symbol_, 0, Qt::AlignVCenter);
    row->addWidget(name_, 1, Qt::AlignVCenter);
}

QString ScriptPaneHeader::name() const { return name_->text(); }

void ScriptPaneHeader::setName(const QString& name) { name_->setText(name); }

// Resolved at each paint, so a change of appearance needs no more than a repaint.
QColor ScriptPaneHeader::fill() {
    // The chrome's tone a shade apart from the page it stands over, as a toolbar does.
    return KitPaint::over(AppPalette::fill.resolved(), AppPalette::window.resolved());
}

void ScriptPaneHeader::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), fill()); }

}  // namespace quillaro
