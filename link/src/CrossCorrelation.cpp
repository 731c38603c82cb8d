/*
 * Computes the whitened cross-correlation of two real signals with single-precision FFTs. Both are
 * zero-padded to a common length and transformed, their cross-spectrum is whitened in place in
 * specA, and the inverse transform writes the result over timeA. The buffers and plans belong to
 * one call; the planner lock is the state shared between calls.
 */
#include "CrossCorrelation.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <memory>
#include <mutex>

#include <fftw3.h>

namespace quillaro {

namespace {

// The FFTW planner is not thread-safe; executing distinct plans is. Plans are made and destroyed
// under this lock, and executed outside it.
std::mutex& plannerLock() {
    static std::mutex lock;
    return lock;
}

// Memory from fftwf_alloc_real and fftwf_alloc_complex must go back through fftwf_free, not
// delete.
struct FftwFree {
    void operator()(void* p) const { fftwf_free(p); }
};
using RealBuffer = std::unique_ptr<float[], FftwFree>;
using ComplexBuffer = std::unique_ptr<fftwf_complex[], FftwFree>;

// Owns both plans and destroys them on every way out, including the early return when just one of
// them could be made. The destructor takes plannerLock itself, so it must not run while the same
// thread holds that lock.
struct Plans {
    fftwf_plan forward = nullptr;
    fftwf_plan inverse = nullptr;
    ~Plans() {
        std::lock_guard guard(plannerLock());
        if (forward) fftwf_destroy_plan(forward);
        if (inverse) fftwf_destroy_plan(inverse);
    }
};

}  // namespace

namespace CrossCorrelation {

std::optional<std::vector<float>> whitened(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.empty() || b.empty()) return std::nullopt;
    const std::size_t total = a.size() + b.size();
    // Lengths totalling 1000 give bit_width(999) = 10 and n = 1024; a total of exactly 1024 also
    // gives 1024. The smallest total is 2, so n is even and bin n / 2 exists.
    const std::size_t n = std::size_t{1} << std::bit_width(total - 1);
    const std::size_t bins = n / 2 + 1;

    RealBuffer timeA(fftwf_alloc_real(n)), timeB(fftwf_alloc_real(n));
    ComplexBuffer specA(fftwf_alloc_complex(bins)), specB(fftwf_alloc_complex(bins));
    if (!timeA || !timeB || !specA || !specB) return std::nullopt;

    Plans plans;
    {
        std::lock_guard guard(plannerLock());
        // FFTW_ESTIMATE plans without measuring and leaves the arrays alone. Other planning modes
        // overwrite them, which is one more reason to fill the buffers after planning.
        plans.forward = fftwf_plan_dft_r2c_1d(static_cast<int>(n), timeA.get(), specA.get(), FFTW_ESTIMATE);
        plans.inverse = fftwf_plan_dft_c2r_1d(static_cast<int>(n), specA.get(), timeA.get(), FFTW_ESTIMATE);
    }
    if (!plans.forward || !plans.inverse) return std::nullopt;

    std::copy(a.begin(), a.end(), timeA.get());
    std::fill(timeA.get() + a.size(), timeA.get() + n, 0.0f);
    std::copy(b.begin(), b.end(), timeB.get());
    std::fill(timeB.get() + b.size(), timeB.get() + n, 0.0f);
    fftwf_execute_dft_r2c(plans.forward, timeA.get(), specA.get());
    // The plan was made for timeA and specA. It may run on timeB and specB because they have the
    // same sizes, come from the same aligned allocator and are likewise separate arrays.
    fftwf_execute_dft_r2c(plans.forward, timeB.get(), specB.get());

    // conj(A)·B into specA, its magnitudes kept for the whitening. The spectrum of real input is
    // conjugate-symmetric, so the bins strictly between 0 and N/2 stand for two bins each.
    std::vector<float> magnitude(bins);
    float sum = 0;
    for (std::size_t k = 0; k < bins; ++k) {
        const float are = specA[k][0], aim = specA[k][1], bre = specB[k][0], bim = specB[k][1];
        const float xre = are * bre + aim * bim;
        const float xim = are * bim - aim * bre;
        specA[k][0] = xre;
        specA[k][1] = xim;
        magnitude[k] = std::sqrt(xre * xre + xim * xim);
        sum += (k == 0 || k == n / 2) ? magnitude[k] : 2 * magnitude[k];
    }
    // The sum stands for all n bins of the full spectrum, hence n and not bins. The negated
    // comparison below also turns away a NaN mean.
    const float mean = sum / static_cast<float>(n);
    if (!(mean > 0)) return std::nullopt;

    const float floor = 0.05f * mean;
    for (std::size_t k = 0; k < bins; ++k) {
        // The floor avoids dividing by zero and holds weak bins down: a bin at the mean ends with
        // magnitude 1 / 1.05, about 0.95, while one at 5 % of the mean ends with 0.5.
        const float w = magnitude[k] + floor;
        specA[k][0] /= w;
        specA[k][1] /= w;
    }
    fftwf_execute_dft_c2r(plans.inverse, specA.get(), timeA.get());

    std::vector<float> r(timeA.get(), timeA.get() + n);
    // FFTW leaves its transforms unscaled, so a forward and inverse pair multiplies by n. If b is
    // a delayed by 3 samples, the peak is at index 3.
    const float scale = 1.0f / static_cast<float>(n);
    for (auto& v : r) v *= scale;
    return r;
}

}  // namespace CrossCorrelation

}  // namespace quillaro
