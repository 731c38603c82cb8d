/*
 * Adapts a Sphinx acoustic model to a speaker by computing an MLLR transform from recorded
 * utterances with sphinxtrain's programs. solve gathers what they need in a work folder: links to
 * the model's files, a text definition, unquantised mixture weights, features and word lists. Then
 * bw collects counts from the utterances, and mllr_solve turns those counts into a transform,
 * which is checked before it replaces the output. The steps depend on each other's files and must
 * keep their order. Failures found on the way throw an Error with one shared text.
 */
#include "quillaro/engine/SpeakerAdaptation.h"

#include <QProcess>
#include <QStringList>

#include <sphinxbase/cmd_ln.h>
#include <sphinxbase/fe.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "quillaro/platform/Error.h"

namespace quillaro::SpeakerAdaptation {
namespace {

namespace fs = std::filesystem;

const char* const failed = "The speaker adaptation could not be made";

// Runs one sphinxtrain step, its log in a file of the work folder; a cancel ends it at once.
void run(const fs::path& program, const QStringList& arguments, const fs::path& log,
         const std::atomic<bool>* cancelled) {
    QProcess process;
    process.setStandardOutputFile(QString::fromStdString(log.string()));
    process.setStandardErrorFile(QString::fromStdString(log.string()), QIODevice::Append);
    process.start(QString::fromStdString(program.string()), arguments);
    if (!process.waitForStarted()) {
        throw Error(failed);
    }
    while (!process.waitForFinished(50)) {
        // waitForFinished returns false on a timeout and also when the process has already ended;
        // the state tells these apart. The 50 ms timeout sets how soon a cancel is seen.
        if (process.state() == QProcess::NotRunning) {
            break;
        }
        if (cancelled != nullptr && *cancelled) {
            process.kill();
            process.waitForFinished();
            throw Error(failed);
        }
    }
    // The exit code means nothing after a crash, so the status is checked first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        throw Error(failed);
    }
}

QString q(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// The cepstra of each utterance as sphinxtrain reads them: the count of values, then the values.
void writeFeatures(const Request& request, const fs::path& folder) {
    // The model's own feat.params configures the front end, so that the features match the ones
    // the model expects. FALSE lets the parser pass over arguments it does not know.
    cmd_ln_t* config = cmd_ln_parse_file_r(nullptr, fe_get_args(), (request.acoustic / "feat.params").c_str(), FALSE);
    fe_t* fe = config ? fe_init_auto_r(config) : nullptr;
    if (fe == nullptr) {
        if (config) {
            cmd_ln_free_r(config);
        }
        throw Error(failed);
    }
    bool written = true;
    for (std::size_t i = 0; i < request.utterances.size() && written; ++i) {
        const auto& sound = request.utterances[i].sound;
        mfcc_t** cepstra = nullptr;
        int32 frames = 0;
        const int length = fe_get_output_size(fe);
        if (fe_start_utt(fe) < 0 ||
            fe_process_utt(fe, sound.data(), sound.size(), &cepstra, &frames) < 0) {
            written = false;
            break;
        }
        std::vector<float> values;
        for (int32 f = 0; f < frames; ++f) {
            for (int c = 0; c < length; ++c) {
                values.push_back(MFCC2FLOAT(cepstra[f][c]));
            }
        }
        fe_free_2d(cepstra);
        // Ending the utterance may flush one more frame from the leftover samples; last tells
        // whether tail holds it.
        int32 last = 0;
        std::vector<mfcc_t> tail(static_cast<std::size_t>(length));
        fe_end_utt(fe, tail.data(), &last);
        if (last > 0) {
            for (const auto v : tail) {
                values.push_back(MFCC2FLOAT(v));
            }
        }
        // The name has to match the id that writeLists puts into speech.fileids, as bw finds the
        // features by it.
        std::ofstream out(folder / ("u" + std::to_string(i) + ".mfc"), std::ios::binary);
        // Counts values, not frames: 300 frames of 13 values give 3900, followed by 15600 bytes.
        const auto count = static_cast<std::int32_t>(values.size());
        out.write(reinterpret_cast<const char*>(&count), sizeof count);
        out.write(reinterpret_cast<const char*>(values.data()), static_cast<std::streamsize>(values.size() * sizeof(float)));
        written = static_cast<bool>(out);
    }
    fe_free(fe);
    cmd_ln_free_r(config);
    if (!written) {
        throw Error(failed);
    }
}

// Writes the ids, the transcription and the dictionary in the order and naming of the feature
// files. The first utterance with the words "open file" becomes "<s> open file </s> (u0)".
void writeLists(const Request& request, const fs::path& folder) {
    std::ofstream ids(folder / "speech.fileids");
    std::ofstream transcription(folder / "speech.transcription");
    for (std::size_t i = 0; i < request.utterances.size(); ++i) {
        const std::string id = "u" + std::to_string(i);
        ids << id << '\n';
        transcription << "<s>";
        for (const auto& w : request.utterances[i].words) {
            transcription << ' ' << w;
        }
        transcription << " </s> (" << id << ")\n";
    }
    std::ofstream dictionary(folder / "words.dict");
    for (const auto& [word, phones] : request.dictionary) {
        dictionary << word << ' ' << phones << '\n';
    }
    // Checked once at the end, because a stream that has failed stays failed.
    if (!ids || !transcription || !dictionary) {
        throw Error(failed);
    }
}

// What mllr_solve wrote, if it is whole: counts, then only finite numbers.
bool isTransform(const fs::path& path) {
    std::ifstream in(path);
    int classes = 0;
    int streams = 0;
    if (!(in >> classes >> streams) || classes < 1 || streams < 1) {
        return false;
    }
    std::size_t numbers = 0;
    // Read as words and not as numbers: extraction into a double would just stop at a "nan", and
    // the part before it would pass for a whole file.
    for (std::string word; in >> word; ++numbers) {
        char* end = nullptr;
        const double v = std::strtod(word.c_str(), &end);
        if (end == word.c_str() || *end != '\0' || !std::isfinite(v)) {
            return false;
        }
    }
    return numbers > 0;
}

// Deletes the folder when the scope ends, by return or by exception. The error code overload keeps
// the destructor from throwing.
struct RemovedAfter {
    fs::path path;
    ~RemovedAfter() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

}  // namespace

void writeMixtureWeights(const fs::path& sendump, const fs::path& output) {
    std::ifstream in(sendump, std::ios::binary);
    const auto readInt = [&] {
        std::int32_t v = 0;
        in.read(reinterpret_cast<char*>(&v), sizeof v);
        return v;
    };
    // A header of strings, each with its length, up to an empty one.
    int features = 0;
    for (;;) {
        const auto length = readInt();
        // Checked before the length is used as a size for the string.
        if (!in || length < 0 || length > 4096) {
            throw Error(failed);
        }
        if (length == 0) {
            break;
        }
        std::string text(static_cast<std::size_t>(length), '\0');
        in.read(text.data(), length);
        // Strings that do not match leave features as it was; if none matches it stays 0 and is
        // refused below.
        if (std::sscanf(text.c_str(), "feature_count %d", &features) == 1) {
            continue;
        }
    }
    const auto densities = readInt();
    const auto senones = readInt();
    if (!in || features < 1 || densities < 1 || senones < 1) {
        throw Error(failed);
    }
    // Stored by feature, density and senone as negated logarithms (base 1.0001, shifted by 10
    // bits); written by senone, feature and density as probabilities.
    const auto at = [&](int s, int f, int d) {
        // With 3 features and 128 densities, senone 2, feature 1, density 5 is at (2 * 3 + 1) *
        // 128 + 5 = 901.
        return (static_cast<std::size_t>(s) * static_cast<std::size_t>(features) + static_cast<std::size_t>(f)) *
                   static_cast<std::size_t>(densities) +
               static_cast<std::size_t>(d);
    };
    std::vector<float> weights(static_cast<std::size_t>(senones) * static_cast<std::size_t>(features) *
                               static_cast<std::size_t>(densities));
    std::vector<unsigned char> row(static_cast<std::size_t>(senones));
    // About 0.1024 for each stored unit, so a byte of 0 stands for 1 and a byte of 10 for
    // exp(-1.024), about 0.359.
    const double step = std::log(1.0001) * 1024;
    for (int f = 0; f < features; ++f) {
        for (int d = 0; d < densities; ++d) {
            // One byte for each senone; a file that ends early is refused.
            in.read(reinterpret_cast<char*>(row.data()), senones);
            if (!in) {
                throw Error(failed);
            }
            for (int s = 0; s < senones; ++s) {
                weights[at(s, f, d)] = static_cast<float>(std::exp(-step * row[static_cast<std::size_t>(s)]));
            }
        }
    }
    for (int s = 0; s < senones; ++s) {
        for (int f = 0; f < features; ++f) {
            // The stored bytes are rounded, so each senone's weights are scaled to add up to 1
            // within a feature: 1 and 0.359 become 0.736 and 0.264.
            double total = 0;
            for (int d = 0; d < densities; ++d) {
                total += weights[at(s, f, d)];
            }
            for (int d = 0; d < densities && total > 0; ++d) {
                weights[at(s, f, d)] = static_cast<float>(weights[at(s, f, d)] / total);
            }
        }
    }
    std::ofstream out(output, std::ios::binary);
    // Sphinx's binary header, padded so the numbers start on a four-byte boundary, then the
    // byte-order mark, the three sizes and the count.
    std::string header = "s3\nversion 1.0\n";
    // The first two lines take 15 bytes and the last one 7. That is 22, so two spaces bring the
    // header to 24.
    const auto misaligned = (header.size() + std::strlen("endhdr\n")) % 4;
    header += std::string(misaligned ? 4 - misaligned : 0, ' ') + "endhdr\n";
    out << header;
    const std::int32_t sizes[] = {0x11223344, senones, features, densities,
                                  static_cast<std::int32_t>(weights.size())};
    out.write(reinterpret_cast<const char*>(sizes), sizeof sizes);
    out.write(reinterpret_cast<const char*>(weights.data()), static_cast<std::streamsize>(weights.size() * sizeof(float)));
    if (!out) {
        throw Error(failed);
    }
}

// Writes a transform that changes nothing, in the layout of mllr_solve: one class, the stream
// count, then for each stream its length, an identity matrix, a row of zero offsets and a row of
// ones as variance factors. One stream of length 2 gives 1, 1, 2, then the rows 1 0, 0 1, 0 0 and
// 1 1.
std::string identityTransform(int streams, int length) {
    std::ostringstream out;
    out << "1\n" << streams << '\n';
    for (int s = 0; s < streams; ++s) {
        out << length << '\n';
        for (int r = 0; r < length; ++r) {
            for (int c = 0; c < length; ++c) {
                out << (r == c ? "1.0 " : "0.0 ");
            }
            out << '\n';
        }
        for (int c = 0; c < length; ++c) {
            out << "0.0 ";
        }
        out << '\n';
        for (int c = 0; c < length; ++c) {
            out << "1.0 ";
        }
        out << '\n';
    }
    return out.str();
}

// The work folder is emptied first and removed at the end, so it must hold nothing else of value;
// neither the previous transform nor the output may lie in it.
void solve(const Request& request) {
    if (request.utterances.empty()) {
        throw Error(failed);
    }
    std::error_code error;
    fs::remove_all(request.work, error);
    fs::create_directories(request.work / "model", error);
    fs::create_directories(request.work / "counts", error);
    if (error) {
        throw Error(failed);
    }
    const RemovedAfter cleanup{request.work};
    const auto model = request.work / "model";
    for (const char* name : {"means", "variances", "transition_matrices", "noisedict", "feat.params"}) {
        // Links put the unchanged files beside the converted ones, so that bw finds a complete
        // model in one folder.
        fs::create_symlink(request.acoustic / name, model / name, error);
        if (error) {
            throw Error(failed);
        }
    }
    // sphinxtrain reads the model's definition as text and its mixture weights unquantised.
    run("pocketsphinx_mdef_convert", {"-text", q(request.acoustic / "mdef"), q(model / "mdef.txt")},
        request.work / "mdef.log", request.cancelled);
    writeMixtureWeights(request.acoustic / "sendump", model / "mixture_weights");
    writeFeatures(request, request.work);
    writeLists(request, request.work);

    // The stream specification splits 39 values into three streams of 13. The file arguments name
    // what the steps above wrote.
    QStringList align{"-hmmdir", q(model), "-moddeffn", q(model / "mdef.txt"), "-ts2cbfn", ".ptm.",
                      "-feat", "1s_c_d_dd", "-svspec", "0-12/13-25/26-38", "-cmn", "batch", "-agc", "none",
                      "-dictfn", q(request.work / "words.dict"), "-fdictfn", q(model / "noisedict"),
                      "-ctlfn", q(request.work / "speech.fileids"), "-lsnfn",
                      q(request.work / "speech.transcription"), "-cepdir", q(request.work), "-accumdir",
                      q(request.work / "counts")};
    // An earlier transform is applied while bw gathers its counts; one that is named but missing
    // is passed over. mllr_solve still gets the model's own means, so its result stands alone and
    // is not added to the earlier one.
    if (request.previous && fs::exists(*request.previous)) {
        align << "-mllrmat" << q(*request.previous);
    }
    run(tools / "bw", align, request.work / "bw.log", request.cancelled);
    const auto solved = request.work / "transform";
    run(tools / "mllr_solve",
        {"-meanfn", q(request.acoustic / "means"), "-varfn", q(request.acoustic / "variances"), "-outmllrfn",
         q(solved), "-accumdir", q(request.work / "counts")},
        request.work / "mllr_solve.log", request.cancelled);
    // A normal exit does not prove a usable result, so the numbers are checked before the old
    // output is replaced.
    if (!isTransform(solved)) {
        throw Error(failed);
    }
    fs::create_directories(request.output.parent_path(), error);
    // Staged beside the output, so the rename stays within one folder and swaps in a finished
    // file. The copy is needed because the work folder may be on another file system.
    const auto staged = request.output.string() + ".new";
    fs::copy_file(solved, staged, fs::copy_options::overwrite_existing, error);
    if (!error) {
        fs::rename(staged, request.output, error);
    }
    if (error) {
        fs::remove(staged, error);
        throw Error(failed);
    }
}

}  // namespace quillaro::SpeakerAdaptation
