#include <gtest/gtest.h>

#include "quillaro/editor/LineEnds.h"

using namespace quillaro;

namespace {

// The document's raw text of a text: each break, however written, one paragraph mark.
QString raw(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            out.append(QChar(0x2029));
            ++i;
        } else if (c == u'\r' || c == u'\n' || c == QChar(0x2029) || c == QChar(0xFDD0) || c == QChar(0xFDD1)) {
            out.append(QChar(0x2029));
        } else {
            out.append(c);
        }
    }
    return out;
}

}  // namespace

TEST(LineEnds, GivesBackEveryTextItWasGiven) {
    const QString texts[] = {
        u""_qs,
        u"one line"_qs,
        u"a\nb"_qs,
        u"a\r\nb\r\n"_qs,
        u"a\rb"_qs,
        u"a\r\r\nb"_qs,  // a lone CR, then a CRLF
        u"a\n\rb"_qs,    // LF then CR: two breaks
        u"a\nb\r\nc\rd\u2029e"_qs,
        u"no\u2028break\u00A0here\tat all"_qs,
        u"\r\n\r\n"_qs,
        u"frame\uFDD0marks\uFDD1"_qs,
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const LineEnds ends = LineEnds::of(text);
        EXPECT_EQ(ends.text(raw(text)), text);
        EXPECT_EQ(ends.count(), raw(text).count(QChar(0x2029)));
    }
}

TEST(LineEnds, TheStyleIsTheMostFrequentBreakTheEarliestOnATie) {
    EXPECT_EQ(LineEnds::of(u"one line"_qs).style(), LineEnd::lf);
    EXPECT_EQ(LineEnds::of(u"a\r\nb\r\nc\nd"_qs).style(), LineEnd::crlf);
    EXPECT_EQ(LineEnds::of(u"a\rb\nc"_qs).style(), LineEnd::cr);
    EXPECT_EQ(LineEnds::of(u"a\u2029b"_qs).style(), LineEnd::paragraphSeparator);
    EXPECT_EQ(LineEnds::of(u"a\uFDD0b"_qs).style(), LineEnd::lf);
}

TEST(LineEnds, ConvertsPositionsAcrossCarriageReturnLineFeeds) {
    // Text "ab\r\ncd\r\nef" is "ab|cd|ef" on the page.
    const LineEnds ends = LineEnds::of(u"ab\r\ncd\r\nef"_qs);
    struct Case {
        int page;
        int text;
    };
    for (const Case c : {Case{0, 0}, {2, 2}, {3, 4}, {5, 6}, {6, 8}, {8, 10}}) {
        EXPECT_EQ(ends.textOffset(c.page), c.text) << c.page;
        EXPECT_EQ(ends.pagePosition(c.text), c.page) << c.text;
    }
    // Between a CR and its LF: the break itself.
    EXPECT_EQ(ends.pagePosition(3), 2);
    EXPECT_EQ(ends.pagePosition(7), 5);
    // A lone CR or LF is one unit either way.
    const LineEnds single = LineEnds::of(u"ab\rcd\nef"_qs);
    for (int p = 0; p <= 8; ++p) EXPECT_EQ(single.textOffset(p), p);
}

TEST(LineEnds, TypedBreaksTakeTheStyleAndUntouchedBreaksKeepTheirKind) {
    // "a\nb\r\nc\r\nd": a typed break after "c" (page position 5) is a CRLF, the text's style.
    LineEnds ends = LineEnds::of(u"a\nb\r\nc\r\nd"_qs);
    ends.replace(5, 0, QString(QChar(0x2029)));
    EXPECT_EQ(ends.text(u"a\u2029b\u2029c\u2029\u2029d"_qs), u"a\nb\r\nc\r\n\r\nd"_qs);

    // Deleting the first break (page position 1) leaves the CRLFs, shifted.
    ends.replace(1, 1, u""_qs);
    EXPECT_EQ(ends.kinds(), (std::vector<LineEnd>{LineEnd::crlf, LineEnd::crlf, LineEnd::crlf}));
    EXPECT_EQ(ends.text(u"ab\u2029c\u2029\u2029d"_qs), u"ab\r\nc\r\n\r\nd"_qs);
    EXPECT_EQ(ends.textOffset(3), 4);

    // A change reported over a stretch that holds the same breaks keeps their kinds.
    LineEnds mixed = LineEnds::of(u"a\nb\rc"_qs);
    mixed.replace(0, 5, u"a\u2029b\u2029c"_qs);
    EXPECT_EQ(mixed.text(u"a\u2029b\u2029c"_qs), u"a\nb\rc"_qs);

    // Text typed before a break moves it.
    LineEnds moved = LineEnds::of(u"ab\r\ncd"_qs);
    moved.replace(0, 0, u"xyz"_qs);
    EXPECT_EQ(moved.textOffset(6), 7);
    EXPECT_EQ(moved.pagePosition(7), 6);
}
