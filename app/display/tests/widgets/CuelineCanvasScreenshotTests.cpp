/*
 * Renders the prompt canvas at 1920 by 1080 and reads the pixels back, to prove that text is
 * really drawn where the scene's geometry says. The expected place of a word is worked out apart
 * from the canvas, by laying its line out again with the same font; `wordBox` gives it in points
 * and `inkIn` turns it into pixels of the picture. Settings are changed first, then the canvas is
 * grabbed, and the scene used for comparison belongs to that same state. The pictures are also
 * saved under the build folder for viewing.
 */
#include <QDir>
#include <QTest>
#include <QTextLayout>

#include "CanvasRig.h"
#include "quillaro/display/CuelineFont.h"
#include "quillaro/display/PromptHeadingRow.h"
#include "quillaro/display/PromptLineText.h"
#include "quillaro/kit/KitPaint.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;
using namespace std::chrono_literals;

namespace {

// The second test looks for a line starting with "Last" and uses its fourth and fifth words, so
// that paragraph must keep its opening. The headings give the first test rows of both kinds.
const char* const speech =
    "# The year ahead\n"
    "Good evening, and thank you all for coming tonight. We have waited a long time for this "
    "moment, and I am glad we are finally here together.\n\n"
    "Last spring we set out to build something that people would actually use every day, and "
    "tonight I want to show you how far we have come since then.\n\n"
    "# What comes next\n"
    "There is still a great deal of work ahead of us.\n";

// Pixels of two pictures of one size that differ by more than `tolerance` in a channel.
int differing(const QImage& a, const QImage& b, int tolerance = 40) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!sameColour(a.pixelColor(x, y), b.pixelColor(x, y), tolerance)) ++count;
    return count;
}

// Where a word of a line is drawn, in the canvas's points, unmirrored.
QRectF wordBox(const PromptLine& line, const std::vector<ScriptWord>& words, int word, double fontSize,
               double margin, double top, double pitch) {
    // Lays the whole line out as one `QTextLine`; the huge width keeps it from wrapping, so that
    // `cursorToX` measures each character from the same left edge. `word` counts from the start of
    // this line and not of the script.
    QTextLayout layout(lineText(line), CuelineFont{fontSize}.font());
    layout.beginLayout();
    QTextLine text = layout.createLine();
    text.setLineWidth(1e9);
    layout.endLayout();
    const auto span = wordSpans(line, words)[std::size_t(word)];
    const double left = margin + text.cursorToX(span.lowerBound), right = margin + text.cursorToX(span.upperBound);
    // The box is as tall as the row, not the letters, so it covers ascenders and descenders at any
    // size.
    return {left, top, right - left, pitch};
}

// Pixels of the area (points, unmirrored; placed where the mirror puts it) that are not the
// background: the ink of what is drawn there.
int inkIn(const QImage& image, QRectF area, bool mirrored, const QColor& background) {
    const double dpr = image.devicePixelRatio();
    // Reflects the area about the middle: on a canvas 1920 wide, one from 64 to 264 moves to 1656
    // to 1856. The division turns the picture's pixels into points first.
    if (mirrored) area.moveLeft(image.width() / dpr - area.right());
    // `toAlignedRect` rounds outwards and could reach a pixel past the edge, so the box is clipped
    // to the picture before pixels are read.
    const QRect box = QRectF(area.topLeft() * dpr, area.size() * dpr).toAlignedRect().intersected(image.rect());
    int ink = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (!sameColour(image.pixelColor(x, y), background, 40)) ++ink;
    return ink;
}

}  // namespace

class CuelineCanvasScreenshotTests : public QObject {
    Q_OBJECT
private slots:
    // Every text size of the Size slider's range, at the screen's scale (the test also runs
    // under QT_SCALE_FACTOR 1.5 and 2): each line on screen holds ink where its words are.
    void everyLineHoldsInkAtEverySizeMirroredAndNot() {
        CanvasRig rig(speech);
        auto canvas = rig.canvas();
        canvas->resize(1920, 1080);
        canvas->show();
        QVERIFY(QTest::qWaitForWindowExposed(canvas.get()));
        const auto palette = rig.settings.palette();
        const auto& words = rig.session.script().words();
        const QString folder = QStringLiteral(QUILLARO_BINARY_DIR "/screenshots/display/");
        QDir().mkpath(folder);
        // The picture has this many pixels to a point in each direction, so an area in points is
        // multiplied by it twice further down.
        const double scale = canvas->devicePixelRatioF();
        for (const double size : {24.0, 60.0, 96.0, 160.0}) {
            for (const bool mirrored : {false, true}) {
                rig.settings.setFontSize(size);
                rig.settings.setMirrored(mirrored);
                const QImage image = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
                const QString state = QStringLiteral("%1 pt at %2x%3").arg(size).arg(scale).arg(mirrored ? ", mirrored" : "");
                image.save(folder + QStringLiteral("canvas-%1pt-%2x-%3.png").arg(size).arg(scale).arg(mirrored ? "mirrored" : "plain"));
                // Taken after the size and mirroring are set, so that the rows belong to the
                // picture just grabbed.
                const auto s = canvas->scene();
                const auto& lines = *s.lines;
                int checked = 0;
                for (int row = s.geometry.first; row < s.geometry.end; ++row) {
                    const double top = s.geometry.rowTop(row);
                    const auto& line = lines[std::size_t(row)];
                    // Skips rows cut off by the top or bottom edge, whose ink would be partly
                    // missing, and blank rows, which have none. A heading row counts as drawn even
                    // when its text is blank.
                    if (top < 0 || top + s.geometry.pitch > s.geometry.height || (line.isBlank() && !line.heading)) continue;
                    QRectF box;
                    if (line.heading) {
                        const QFont font = PromptHeadingRow::titleFont(size);
                        // Measured in capitals because that is how the heading is drawn; its
                        // lower-case width would put the centred box in the wrong place.
                        const double width = QFontMetricsF(font).horizontalAdvance(QString::fromStdString(*line.heading).toUpper());
                        const double height = QFontMetricsF(font).height();
                        box = QRectF(s.geometry.width / 2 - width / 2, top + (s.geometry.pitch - height) / 2, width, height);
                    } else {
                        const QRectF first = wordBox(line, words, 0, size, 64, top, s.geometry.pitch);
                        const QRectF last = wordBox(line, words, int(line.wordRange.count()) - 1, size, 64, top, s.geometry.pitch);
                        // The first and last words are enough: their union spans the line and the
                        // gaps between its words.
                        box = first.united(last);
                    }
                    const int ink = inkIn(image, box, mirrored, palette.background);
                    const double area = box.width() * box.height() * scale * scale;
                    // Letters cover a small part of their box, so 3% is asked for. A box of 500 by
                    // 100 points at scale 2 has 200,000 pixels and needs more than 6,000 inked.
                    QVERIFY2(ink > 0.03 * area, qPrintable(QStringLiteral("row %1 at %2: %3 of %4 pixels inked")
                                                               .arg(row).arg(state).arg(ink).arg(area)));
                    ++checked;
                }
                // Without this, a state in which each row was skipped would pass with nothing
                // checked.
                QVERIFY2(checked >= 2, qPrintable(state));
            }
        }
    }

    void everyThemePlainMirroredAndFlipped() {
        CanvasRig rig(speech);
        auto canvas = rig.canvas();
        canvas->resize(1920, 1080);
        canvas->show();
        QVERIFY(QTest::qWaitForWindowExposed(canvas.get()));
        rig.timeline->advance(1300ms);  // the marker at rest
        rig.take.practise();
        // Comes between practising and recording, so that the announcement is up when the badge
        // appears and both are in the pictures.
        canvas->jumpParagraphs(1);  // the announcement
        rig.take.record();          // the badge

        // The current word: the fourth word of the second paragraph's first line.
        const auto& lines = canvas->cache().cached();
        const auto line = std::find_if(lines.begin(), lines.end(), [](const PromptLine& l) { return l.text.starts_with("Last"); });
        QVERIFY(line != lines.end());
        const int row = int(line - lines.begin());
        const auto& words = rig.session.script().words();
        // The line's range counts words of the whole script, so 3 is added to its start to reach
        // the fourth word, and the session is moved to that word's first token.
        rig.session.seek(words[std::size_t(line->wordRange.lowerBound + 3)].tokenRange.lowerBound);
        // Both fade in. Grabbing sooner would give the three pictures of a theme different
        // strengths of badge and announcement, and the comparison of mirrored with plain would
        // fail.
        QVERIFY(waitUntil([&] {
            const auto s = canvas->scene();
            return s.hudPresence == 1 && s.badgePresence == 1;
        }));
        QVERIFY(canvas->jump());

        const QString folder = QStringLiteral(QUILLARO_BINARY_DIR "/screenshots/display/");
        QDir().mkpath(folder);
        for (const auto theme : allCases<CuelineTheme>()) {
            rig.settings.setTheme(theme);
            const QString name = QString::fromUtf8(rawValue(theme).data(), qsizetype(rawValue(theme).size()));
            const auto palette = rig.settings.palette();
            // Sets both switches each time, so that a picture does not depend on the one before
            // it.
            auto shoot = [&](bool mirrored, bool flipped, const char* transform) {
                rig.settings.setMirrored(mirrored);
                rig.settings.setFlipped(flipped);
                const QImage image = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
                image.save(folder + QStringLiteral("canvas-%1-%2.png").arg(name, transform));
                return image;
            };
            const QImage plain = shoot(false, false, "plain");
            const QImage mirrored = shoot(true, false, "mirrored");
            const QImage flipped = shoot(false, true, "flipped");
            // Mirroring is already off after the last shot, so this brings the canvas back to
            // plain, which the scene read below must match.
            rig.settings.setFlipped(false);

            for (const auto& image : {plain, mirrored, flipped}) {
                QVERIFY(sameColour(colourAt(image, {1915, 1075}), palette.background));
                QVERIFY(sameColour(colourAt(image, {1915, 5}), palette.background));
            }
            const auto s = canvas->scene();
            QCOMPARE(s.geometry.cursorLine, std::optional<int>(row));
            // 60 and 64 are the font size and margin of untouched settings, which this test leaves
            // as they are.
            const QRectF current = wordBox(*line, words, 3, 60, 64, s.geometry.rowTop(row), s.geometry.pitch);
            const QRectF next = wordBox(*line, words, 4, 60, 64, s.geometry.rowTop(row), s.geometry.pitch);
            QVERIFY2(pixelsLike(plain, current.toRect(), palette.current, 8) > 40, qPrintable(name));
            // The highlight must stop at the current word: not one pixel of its colour may fall in
            // the next word's box.
            QCOMPARE(pixelsLike(plain, next.toRect(), palette.current, 8), 0);
            QVERIFY(pixelsLike(plain, next.toRect(), palette.upcoming, 60) > 40);
            // The band: the current colour at a tenth over the background, right of the text.
            const QColor band = KitPaint::over(KitPaint::faded(palette.current, 0.1), palette.background);
            QVERIFY(sameColour(colourAt(plain, QPoint(1880, int(current.center().y()))), band, 4));

            // Mirroring and flipping turn the whole drawing, badge and announcement included.
            const int budget = plain.width() * plain.height() / 2000;
            QVERIFY2(differing(mirrored, plain.mirrored(true, false)) < budget, qPrintable(name));
            QVERIFY2(differing(flipped, plain.mirrored(false, true)) < budget, qPrintable(name));
        }
    }
};

QUILLARO_WIDGET_TEST_MAIN(CuelineCanvasScreenshotTests)
#include "CuelineCanvasScreenshotTests.moc"
