/*
 * Gathers the bytes of one line across network chunks and hands the line out as valid UTF-8.
 */
#include "quillaro/ai/LineSplitter.h"

#include <QByteArrayView>
#include <QString>

namespace quillaro {

// The limit is checked before the bytes are added, and the partial line is dropped before
// throwing.
void LineSplitter::append(std::string_view bytes) {
    if (partial_.size() + bytes.size() > maximumLine) {
        partial_.clear();
        throw LineTooLongError("a line of the answer is longer than " + std::to_string(maximumLine) + " bytes");
    }
    partial_ += bytes;
}

std::string LineSplitter::take() { return decoded(std::exchange(partial_, {})); }

std::string LineSplitter::decoded(std::string_view bytes) {
    const QByteArrayView view(bytes.data(), qsizetype(bytes.size()));
    if (view.isValidUtf8()) return std::string(bytes);
    // Malformed sequences become replacement characters.
    return QString::fromUtf8(view).toStdString();
}

}  // namespace quillaro
