/*
 * Unwraps whichever kind of telemetry value is held into plain JSON, without recording in the
 * output which kind it was.
 */
#include "quillaro/core/TelemetryValue.h"

namespace quillaro {

Json TelemetryValue::sent() const {
    struct Visitor {
        Json operator()(const Flag& f) const { return f.value; }
        Json operator()(const Name& n) const { return n.value; }
        Json operator()(const Bucket& b) const { return b.value; }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace quillaro
