#pragma once

#include <optional>
#include <string>

namespace quillaro {

// The movie made from the live preview, which stands for a phone take until its file arrives.
namespace PreviewTake {

// The preview's lead: the picture lead (0 without one), moved by how far the preview started
// after the phone's take when the two starts lie less than 5 s apart.
double lead(std::optional<double> pictureLead, std::optional<double> phoneStart, double previewStart);
// The caption of a take of which only the preview is on this computer.
std::string caption(std::optional<int> percent, bool failed);

}  // namespace PreviewTake

}  // namespace quillaro
