#pragma once

#include <QImage>
#include <QRect>

#include "quillaro/core/ScriptItem.h"
#include "quillaro/librarybrowser/LibraryRowLook.h"

class QPainter;

namespace quillaro {

// Draws one folder or script of the outline into its 32-point rectangle. The outline works out
// every field; the row only paints them, with its animated states as fractions from 0 to 1.
namespace LibraryRow {

struct Look {
    LibraryRowFields fields;
    bool hovering = false;
    double hover = 0;     // the hover fill and the actions menu
    double selected = 0;  // the selection fill
    double drop = 0;      // the drop-target fill and border
    double turn = 0;      // the disclosure triangle: 1 points down
};

void paint(QPainter& painter, const QRect& row, const ScriptItem& item, const Look& look);
// The placeholder under an expanded empty folder.
void paintPlaceholder(QPainter& painter, const QRect& row, int depth);

// Where the parts sit inside the row's rectangle.
QRect disclosureRect(const QRect& row, int depth);
// A folder's symbol, after its disclosure triangle.
QRect folderSymbolRect(const QRect& row, int depth);
QRect actionsRect(const QRect& row);
QRect renameFieldRect(const QRect& row, const ScriptItem& item, int depth);
// The unsaved-changes ring of a script that shows its marks.
QRect ringRect(const QRect& row);

}  // namespace LibraryRow

// The label that follows the pointer while a row is dragged: black on white in both appearances.
namespace DragPreview {
QImage image(const ScriptItem& item, qreal devicePixelRatio = 1);
}

}  // namespace quillaro
