/*
 * Decides whether a connection should close: a lost cable closes it even when busy, while a failed
 * cable only prevents moving.
 */
#include "quillaro/phone/PhoneLinkPathReview.h"

namespace quillaro {

PathVerdict pathVerdict(LinkPath path, const std::vector<LinkPath>& offered, bool isBusy, bool cableFailed) {
    if (LinkPaths::cableLost(path, offered)) return PathVerdict::close;
    if (!cableFailed && LinkPaths::shouldMove(path, offered, isBusy)) return PathVerdict::close;
    return PathVerdict::keep;
}

}  // namespace quillaro
