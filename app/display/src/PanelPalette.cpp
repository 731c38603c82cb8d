/*
 * Sets the panel's nine colours for a theme, all of them in the constructor. The card's
 * background, the two fills and the hairline are translucent; texts, stop and ready colours are
 * opaque.
 */
#include "quillaro/display/PanelPalette.h"

namespace quillaro {

namespace {

// QColor takes a QRgb as opaque whatever its top byte says, so the values can be written without
// one and the opacity is set afterwards.
QColor rgb(QRgb value, double opacity = 1) {
    QColor colour(value);
    colour.setAlphaF(float(opacity));
    return colour;
}

const QRgb white = 0xFFFFFF;
const QRgb black = 0x000000;

}  // namespace

PanelPalette::PanelPalette(CuelineTheme theme) {
    switch (theme) {
    case CuelineTheme::paper:
        background = rgb(white, 0.94);
        text = rgb(0x26241F);
        secondaryText = rgb(0x7D7970);
        // Both fills and the hairline are one colour at rising strength: black on this light card,
        // a light tone on the dark ones.
        fill = rgb(black, 0.05);
        strongFill = rgb(black, 0.12);
        hairline = rgb(black, 0.08);
        stop = rgb(0x26241F);
        stopText = rgb(white);
        ready = rgb(0x2F9E55);
        return;
    case CuelineTheme::amber:
        background = rgb(0x2C1E0A, 0.93);
        text = rgb(0xFFE3B0);
        secondaryText = rgb(0xA8864F);
        fill = rgb(0xFFC878, 0.10);
        strongFill = rgb(0xFFC878, 0.20);
        hairline = rgb(0xFFC878, 0.14);
        stop = rgb(0xFFDB99);
        stopText = rgb(0x1A1000);
        ready = rgb(0x8FD694);
        return;
    case CuelineTheme::classic:
        // Leaves the switch for the assignments below, which also serve a value outside the three
        // cases, so no colour is left unset.
        break;
    }
    background = rgb(0x26262A, 0.92);
    text = rgb(0xF2F2F4);
    secondaryText = rgb(0x8E8E95);
    fill = rgb(white, 0.08);
    strongFill = rgb(white, 0.16);
    hairline = rgb(white, 0.10);
    stop = rgb(0xF2F2F4);
    stopText = rgb(0x111111);
    ready = rgb(0x4CD37A);
}

}  // namespace quillaro
