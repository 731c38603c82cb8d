#pragma once

#include <optional>
#include <vector>

namespace quillaro {

// The cross-correlation of two buffers, whitened by a regularised phase transform: every bin of
// the cross-spectrum conj(A)·B is divided by its magnitude plus 5 % of the mean magnitude. The
// transform length N is the smallest power of two not below the two lengths together, so lag k
// sits at index k and lag −k at N − k without wrapping into each other.
namespace CrossCorrelation {

// Nothing when a buffer is empty or the spectrum's mean magnitude is not above zero.
std::optional<std::vector<float>> whitened(const std::vector<float>& a, const std::vector<float>& b);

}  // namespace CrossCorrelation

}  // namespace quillaro
