#pragma once

#include <QObject>

#include <cstddef>
#include <optional>
#include <vector>

#include "quillaro/core/PromptLine.h"

namespace quillaro {

class Script;

// The script laid out into cue lines for one text width and type size, owned by one canvas. A
// drawing pass asks for the lines every frame; the script is laid out again only when its text,
// the whole-point width or the whole-point size changes. Signals only real changes.
class LineCache : public QObject {
    Q_OBJECT

public:
    struct Key {
        std::size_t script = 0;  // hash of the script's text, valid within one run
        int width = 0;           // whole points
        int size = 0;            // whole points

        bool operator==(const Key&) const = default;
    };

    using QObject::QObject;

    const std::optional<Key>& key() const { return key_; }
    const std::vector<PromptLine>& cached() const { return cached_; }
    // How many times the script has been laid out.
    int layouts() const { return layouts_; }

    // Width and size are finite points; the layout measures at the given size, not its whole part.
    const std::vector<PromptLine>& lines(const Script& script, double width, double size);
    // The same with the text's hash worked out once per script, for a caller that redraws often.
    const std::vector<PromptLine>& lines(const Script& script, std::size_t textHash, double width, double size);

    static std::size_t hash(const Script& script);
    static Key keyFor(const Script& script, double width, double size);

signals:
    void keyChanged();
    void cachedChanged();

private:
    std::optional<Key> key_;
    std::vector<PromptLine> cached_;
    int layouts_ = 0;
};

}  // namespace quillaro
