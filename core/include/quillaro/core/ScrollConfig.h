#pragma once

namespace quillaro {

// The scroll model's tuning; the speech-following session supplies the values it runs with
// (2.6, 0.8, 6.5, 0.25, 5.0, 3.0, 0.6, 0.85, 8.0, 0.8).
struct ScrollConfig {
    double defaultRate = 0;        // tokens/s assumed before any has been observed
    double minRate = 0;            // lowest observed rate taken into account
    double maxRate = 0;            // highest observed rate taken into account
    double rateSmoothing = 0;      // weight of a new rate observation
    double convergence = 0;        // speed of the exponential approach, per second
    double maxLead = 0;            // largest predicted lead beyond the anchor, tokens
    double holdAfterSilence = 0;   // added to maxLead / rate: how long a lead still applies, s
    double predictionGain = 0;     // fraction of the rate used to predict the lead
    double backStepThreshold = 0;  // how far ahead of the target before moving back, tokens
    double backStepDelay = 0;      // how long it must stay that far ahead, s

    bool operator==(const ScrollConfig&) const = default;
};

}  // namespace quillaro
