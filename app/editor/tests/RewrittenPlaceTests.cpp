/*
 * Checks where a place in a text lands once the text has been rewritten. Each case writes both
 * texts with a bar at the place; marked() turns them into plain text and offset, and the old
 * offset has to map to the new one. A place in a kept line stays at its column, one in a replaced
 * line goes to the end of the matching new line, and one in a removed line goes to where that line
 * was.
 */
#include <gtest/gtest.h>

#include <QString>

#include "quillaro/editor/RewrittenPlace.h"

using namespace quillaro;

namespace {

// A text with its place marked by "|": the text without the mark, and the mark's offset.
std::pair<QString, int> marked(const char16_t* text) {
    // Offsets are UTF-16 units, as QString counts them. "Alpha.\nBe|ta." gives 9. Each text needs
    // its mark, since indexOf gives -1 without one.
    QString s = QString::fromUtf16(text);
    const int at = int(s.indexOf(u'|'));
    s.remove(at, 1);
    return {s, at};
}

struct Case {
    const char* name;
    const char16_t* before;
    const char16_t* after;
};

// With "New.\n" added above, 9 becomes 14. Where fewer lines replace more, the last new line takes
// the place; an end of line is always before its break, CRLF included.
const Case cases[] = {
    {"unchanged text", u"Alpha.\nBe|ta.", u"Alpha.\nBe|ta."},
    {"a line added above", u"Alpha.\nBe|ta.", u"New.\nAlpha.\nBe|ta."},
    {"a line removed above", u"Alpha.\nBeta.\nGam|ma.", u"Alpha.\nGam|ma."},
    {"a line changed above", u"Alpha.\nBeta.\nGam|ma.", u"Alpha, rewritten.\nBeta.\nGam|ma."},
    {"a line added below", u"Al|pha.\nBeta.", u"Al|pha.\nBeta.\nGamma."},
    {"the line replaced", u"Alpha.\nBe|ta line.\nGamma.", u"Alpha.\nA new second line|\nGamma."},
    {"the line removed", u"Alpha.\nBe|ta.\nGamma.", u"Alpha.\n|Gamma."},
    {"the last line removed", u"Alpha.\nBe|ta.", u"Alpha.|"},
    {"the second of two replaced lines", u"A.\nB1.\nC|1.\nD.", u"A.\nB2.\nC2.|\nD."},
    {"the third of three lines replaced by one", u"A.\nB.\nC.\nD|.\nE.", u"A.\nOne line.|\nE."},
    {"the first of one line replaced by two", u"A.\nB|.\nE.", u"A.\nOne.|\nTwo.\nE."},
    {"every line new", u"One.\nTw|o.", u"Other.\nText.|"},
    {"crlf breaks around a line added above", u"Alpha.\r\nBe|ta.\r\n", u"New.\r\nAlpha.\r\nBe|ta.\r\n"},
    {"a crlf line replaced ends before its break", u"Alpha.\r\nBe|ta.\r\nGamma.", u"Alpha.\r\nOther.|\r\nGamma."},
    {"in a crlf break, on a kept line", u"Alpha.\r|\nBeta.", u"New.\nAlpha.|\r\nBeta."},
    {"an empty text filled", u"|", u"Written by someone else.|"},
    {"a text emptied", u"Gone |now.", u"|"},
    {"the end of the text", u"Alpha.\nBeta.|", u"Zero.\nAlpha.\nBeta.|"},
    {"non-ASCII before the place", u"Caf\u00e9 \U0001F600.\nBe|ta.", u"Caf\u00e9 \U0001F600 more.\nBe|ta."},
};

}  // namespace

TEST(RewrittenPlace, KeepsThePlaceInTheLineItWasIn) {
    for (const Case& c : cases) {
        const auto [before, offset] = marked(c.before);
        const auto [after, expected] = marked(c.after);
        EXPECT_EQ(RewrittenPlace::offset(before, after, offset), expected) << c.name;
    }
}

// 99 is taken as 6, the end of "Alpha.", and -3 as 0; the added line then moves both by 5.
TEST(RewrittenPlace, ClampsAPlaceOutsideTheText) {
    EXPECT_EQ(RewrittenPlace::offset(u"Alpha.", u"New.\nAlpha.", 99), 11);
    EXPECT_EQ(RewrittenPlace::offset(u"Alpha.", u"New.\nAlpha.", -3), 5);
}
