#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

class QPainter;

namespace quillaro {

// How a symbol is drawn: from the icon theme's symbolic SVG, or by the kit where the theme has
// nothing that fits. A knocked-out disc is a filled circle with the theme icon cut out of it; a
// filled symbol is the theme's outline icon with the hollow at its centre filled. (The theme's
// question icon is a mark in a diamond, which reads as a broken character: the kit rings one.)
enum class SymbolDrawing { theme, knockoutDisc, filled, sparkles, waveform, sliders, portrait, landscape, textLarger,
                           textSmaller, recordRing, ring, questionRing, arrowUp };

struct SymbolEntry {
    std::string_view name;   // the symbol name views use ("chevron.right")
    std::string_view theme;  // the theme icon, without "-symbolic"; empty when only painted
    SymbolDrawing drawing = SymbolDrawing::theme;
};

// Every symbol the application draws, mapped to Adwaita's symbolic icons.
inline constexpr std::array symbolTable{
    SymbolEntry{"arrow.clockwise", "view-refresh"},
    SymbolEntry{"arrow.counterclockwise", "object-rotate-left"},
    SymbolEntry{"arrow.down.circle", "software-update-available"},
    SymbolEntry{"arrow.down.right.and.arrow.up.left", "view-restore"},
    SymbolEntry{"arrow.left.arrow.right", "object-flip-horizontal"},
    SymbolEntry{"arrow.up", "", SymbolDrawing::arrowUp},  // the theme's go-up is a chevron
    SymbolEntry{"arrow.up.circle.fill", "go-up", SymbolDrawing::knockoutDisc},
    SymbolEntry{"arrow.uturn.backward.circle.fill", "edit-undo", SymbolDrawing::knockoutDisc},
    SymbolEntry{"checkmark", "object-select"},
    SymbolEntry{"checkmark.circle.fill", "object-select", SymbolDrawing::knockoutDisc},
    SymbolEntry{"chevron.down", "go-down"},
    SymbolEntry{"circle", "", SymbolDrawing::ring},
    SymbolEntry{"chevron.right", "go-next"},
    SymbolEntry{"clock.arrow.circlepath", "document-open-recent"},
    SymbolEntry{"display", "video-display"},
    SymbolEntry{"doc.text", "text-x-generic"},
    SymbolEntry{"doc.text.fill", "x-office-document"},
    SymbolEntry{"ear", "audio-headphones"},
    SymbolEntry{"ellipsis", "view-more-horizontal"},
    SymbolEntry{"exclamationmark.triangle.fill", "dialog-warning"},
    SymbolEntry{"externaldrive.badge.exclamationmark", "drive-harddisk"},
    SymbolEntry{"folder", "folder"},
    SymbolEntry{"folder.badge.plus", "folder-new"},
    SymbolEntry{"folder.fill", "folder", SymbolDrawing::filled},
    SymbolEntry{"gearshape", "emblem-system"},
    SymbolEntry{"hand.raised", "preferences-system-privacy"},
    SymbolEntry{"image", "image-x-generic"},
    SymbolEntry{"iphone", "phone-apple-iphone"},
    SymbolEntry{"key", "dialog-password"},
    SymbolEntry{"laptopcomputer", "computer"},
    SymbolEntry{"largecircle.fill.circle", "", SymbolDrawing::recordRing},
    SymbolEntry{"list.bullet", "view-list-bullet"},
    SymbolEntry{"macwindow.on.rectangle", "window-new"},
    SymbolEntry{"magnifyingglass", "system-search"},
    SymbolEntry{"mic", "audio-input-microphone"},
    SymbolEntry{"play.fill", "media-playback-start"},
    SymbolEntry{"plus", "list-add"},
    SymbolEntry{"puzzlepiece.extension", "application-x-addon"},
    SymbolEntry{"questionmark.circle", "", SymbolDrawing::questionRing},
    SymbolEntry{"record.circle", "", SymbolDrawing::recordRing},
    SymbolEntry{"rectangle", "", SymbolDrawing::landscape},
    SymbolEntry{"rectangle.on.rectangle", "view-dual"},
    SymbolEntry{"rectangle.portrait", "", SymbolDrawing::portrait},
    SymbolEntry{"sidebar.left", "sidebar-show"},
    SymbolEntry{"slider.horizontal.3", "", SymbolDrawing::sliders},
    SymbolEntry{"sparkles", "", SymbolDrawing::sparkles},
    SymbolEntry{"stop.circle.fill", "media-playback-stop", SymbolDrawing::knockoutDisc},
    SymbolEntry{"stop.fill", "media-playback-stop"},
    SymbolEntry{"textformat.size.larger", "", SymbolDrawing::textLarger},
    SymbolEntry{"textformat.size.smaller", "", SymbolDrawing::textSmaller},
    SymbolEntry{"trash", "user-trash"},
    SymbolEntry{"video", "camera-video"},
    SymbolEntry{"video.fill", "camera-video", SymbolDrawing::filled},
    SymbolEntry{"video.slash", "camera-disabled"},
    SymbolEntry{"waveform", "", SymbolDrawing::waveform},
    SymbolEntry{"xmark", "window-close"},
    SymbolEntry{"xmark.circle.fill", "window-close", SymbolDrawing::knockoutDisc},
};

// Not constexpr: naming an unknown symbol fails to compile. Its own namespace keeps the name
// `detail` free for the speech models' detail().
namespace icon_table {
void symbolNotInTable();
}

// A symbol of the table. Built from a string literal it is checked while compiling, so a view
// can only name symbols the table draws: Symbol("chevron.right").
class Symbol {
public:
    consteval Symbol(const char* name) : index_(indexOf(name)) {}
    static std::optional<Symbol> find(std::string_view name);

    const SymbolEntry& entry() const { return symbolTable[index_]; }
    std::string_view name() const { return entry().name; }
    std::size_t index() const { return index_; }
    bool operator==(const Symbol&) const = default;

private:
    struct Index {};
    constexpr Symbol(Index, std::size_t index) : index_(index) {}
    static consteval std::size_t indexOf(const char* name) {
        const std::string_view wanted(name);
        for (std::size_t i = 0; i < symbolTable.size(); ++i) {
            if (symbolTable[i].name == wanted) return i;
        }
        icon_table::symbolNotInTable();
        return 0;
    }
    std::size_t index_;
};

// Draws the table's symbols, tinted, at any size; rendered pixmaps are kept for reuse.
namespace IconTable {

// The pixel size of a symbol set in a font of `fontSize` pixels.
int pixelsFor(double fontSize);
// The installed symbolic SVG of a theme icon, or empty when the theme lacks it.
QString themeFile(std::string_view themeIcon);
// The symbol as a square pixmap of `pixels` device-independent pixels, in `tint`.
QPixmap pixmap(Symbol symbol, int pixels, const QColor& tint, qreal devicePixelRatio = 1.0);
// Draws the symbol centred in `box`, `pixels` wide, rotated by `degrees` about its centre.
void paint(QPainter& painter, const QRectF& box, Symbol symbol, int pixels, const QColor& tint,
           double degrees = 0);
void clearCache();

}  // namespace IconTable

}  // namespace quillaro
