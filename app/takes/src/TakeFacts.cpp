/*
 * Reads from a take's file, in one call, the chapter, marks, cutout, originals folder and phone
 * mark, some of which TakeMenu uses to choose its entries.
 */
#include "quillaro/takes/TakeFacts.h"

#include "quillaro/library/PhoneOriginals.h"
#include "quillaro/library/PhoneTakeMark.h"
#include "quillaro/library/RecordingChapter.h"
#include "quillaro/takes/TakeFiles.h"

namespace quillaro {

TakeFacts TakeFacts::read(const std::filesystem::path& take) {
    return TakeFacts{RecordingChapter::chapter(take), RecordingChapter::marks(take), TakeFiles::cutout(take),
                     PhoneOriginals::folder(take), PhoneTakeMark::take(take)};
}

}  // namespace quillaro
