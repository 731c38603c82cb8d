/*
 * Answers for a phone side with no copies to report: one fixed caption whatever the identifier, no
 * progress and an empty list.
 */
#include "quillaro/takes/PhoneTakeControl.h"

#include "quillaro/link/PreviewTake.h"

namespace quillaro {

std::string PhoneTakeControl::previewCaption(const Uuid&) const { return PreviewTake::caption(std::nullopt, false); }

std::optional<TransferProgress> PhoneTakeControl::copy(const Uuid&) const { return std::nullopt; }

std::vector<std::pair<Uuid, TransferProgress>> PhoneTakeControl::copies(const std::string&) const { return {}; }

}  // namespace quillaro
