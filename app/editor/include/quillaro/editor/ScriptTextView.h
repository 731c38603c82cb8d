#pragma once

// The script page's text as the editor places it: the page text view, kept in step with the
// open script's text and the page's other values, carrying the user's edits back.
//
// The editor makes one with the page's values and hands it new values whenever one of them
// changes (setValues); the bridge then changes on the page only what differs:
// - a text equal to the page's leaves everything as it is (selection, undo, highlight, styles):
//   typing writes the text, and the update that follows finds it equal;
// - a different text (another script, a restored version, a reload) replaces the page's text
//   without an undo step and clears the undo history, turns the selection into a caret at its
//   start (clamped to the new text) and drops the highlight; the binding is not written. When
//   another program rewrote the open script, the selection instead keeps its place in the lines
//   (RewrittenPlace.h), so that the next key lands where the presenter left off;
// - the highlight, the font size (fonts re-applied only when it differs) and read-from-here are
//   then handed on, so the page always shows the highlight of the latest values.
// Each edit of the user restyles the page, refreshes the chapter model and then hands `edit` what
// changed, so that a key in a long script copies no text. Scrolling or resizing the page
// refreshes the chapter model.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "quillaro/core/Script.h"
#include "quillaro/core/TextChange.h"
#include "quillaro/editor/PageRules.h"

namespace quillaro {

class PageChapters;
class PageTextView;
class Timeline;

class ScriptTextView : public QWidget {
    Q_OBJECT

public:
    struct Values {
        // The open script's text, and where the page hands each edit of the user: `text` with the
        // change made is the page's text.
        std::string text;
        std::function<void(const TextChange&)> edit;
        // Whether `text` is the open script as another program rewrote it.
        bool rewritten = false;
        // The spoken word, in UTF-16 units of the text; none for no highlight.
        std::optional<UTF16Range> highlight;
        double fontSize = PageRules::defaultFontSize;
        // The page's chapter model, owned by the editor; it is given the page.
        QPointer<PageChapters> chapters;
        std::function<void(int)> onReadFrom;
    };

    explicit ScriptTextView(Values values, QWidget* parent = nullptr, std::shared_ptr<Timeline> timeline = nullptr);

    // The latest values, in the order above.
    void setValues(Values values);
    const Values& values() const { return values_; }
    PageTextView* page() const { return page_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Replaces the page's text when it differs.
    void replaceText(const std::string& text);
    void textDidChange(const TextChange& change);
    void scrolled();

    PageTextView* page_;
    Values values_;
};

}  // namespace quillaro
