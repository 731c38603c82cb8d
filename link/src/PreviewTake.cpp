#include "quillaro/link/PreviewTake.h"

#include <cmath>

#include "LinkTexts.h"

namespace quillaro::PreviewTake {

double lead(std::optional<double> pictureLead, std::optional<double> phoneStart, double previewStart) {
    const double base = pictureLead.value_or(0);
    // A preview that started long before or after the phone's take is another recording's.
    if (phoneStart && std::abs(previewStart - *phoneStart) < 5.0) return base + previewStart - *phoneStart;
    return base;
}

std::string caption(std::optional<int> percent, bool failed) {
    if (failed) return std::string(linkTexts::previewFailed);
    if (!percent) return std::string(linkTexts::previewWaiting);
    return std::string(linkTexts::previewCopying) + std::to_string(*percent) + "%";
}

}  // namespace quillaro::PreviewTake
