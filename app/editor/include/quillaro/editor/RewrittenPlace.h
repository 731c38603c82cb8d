#pragma once

// Where a place in the open script's text lands when another program rewrites the text: the two
// texts are diffed line by line (split at line feeds), and a place in a line both texts keep
// stays at its column there; a place in a replaced line goes to the end of the line that took
// its place (the n-th line of a replaced stretch to the end of the n-th new line, or of the last
// one); a place in a removed line with nothing in its stead goes to the start of the line that
// now follows. Offsets count UTF-16 units. The common start and end are matched without a diff,
// and a changed middle too long to diff counts as one replaced stretch.

#include <QStringView>

namespace quillaro::RewrittenPlace {

// `offset` in `before` (clamped to it), as an offset in `after`.
int offset(QStringView before, QStringView after, int offset);

}  // namespace quillaro::RewrittenPlace
