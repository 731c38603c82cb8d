/*
 * Checks that PocketSphinx's libraries open lazily and that forwarded calls answer as the
 * libraries' own functions do. One test calls the forwarding functions, then checks the outcome
 * through pointers looked up by name; the other asks for a missing library and a missing function
 * and expects PocketsphinxMissing.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <pocketsphinx.h>
#include <sphinxbase/logmath.h>
#include <sphinxbase/ngram_model.h>

#include "ForwardingChecks.h"
#include "quillaro/pocketsphinx/PocketsphinxLibraries.h"

using namespace quillaro;

namespace {

// A function of the libraries the program does not call itself, straight from them.
template <class F>
F* real(const char* name) {
    // The cast is unchecked, so F must be the function's exact type; callers take it from the
    // header with decltype.
    return reinterpret_cast<F*>(pocketsphinx::function(name));
}

std::filesystem::path scratch() {
    const char* folder = std::getenv("QUILLARO_SCRATCH");
    return folder ? std::filesystem::path(folder) : std::filesystem::temp_directory_path();
}

}  // namespace

// Linking the forwarding functions loads nothing of PocketSphinx; the first call opens its
// libraries, and calls with variable arguments hand every text on, up to the terminating null.
TEST(PocketsphinxLibraries, OpenedOnTheFirstCallAndVariableArgumentsGoThrough) {
    // These checks need a process in which nothing has looked up a PocketSphinx function yet: an
    // earlier call through the shared loader would make them fail.
    for (const auto& library : pocketsphinx::libraryNames()) EXPECT_FALSE(test::isLoaded(library)) << library;
    EXPECT_FALSE(pocketsphinx::loaded());

    cmd_ln_t* options = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", QUILLARO_PACKAGED_SPEECH_MODEL, "-beam",
                                    "1e-20", "-topn", "3", "-fwdflat", "yes", "-bestpath", "no", nullptr);
    EXPECT_TRUE(pocketsphinx::loaded());
    for (const auto& library : pocketsphinx::libraryNames()) EXPECT_TRUE(test::isLoaded(library)) << library;
    ASSERT_NE(options, nullptr);
    EXPECT_STREQ(real<decltype(cmd_ln_str_r)>("cmd_ln_str_r")(options, "-hmm"), QUILLARO_PACKAGED_SPEECH_MODEL);
    EXPECT_DOUBLE_EQ(real<decltype(cmd_ln_float_r)>("cmd_ln_float_r")(options, "-beam"), 1e-20);
    EXPECT_EQ(real<decltype(cmd_ln_int_r)>("cmd_ln_int_r")(options, "-topn"), 3);
    // "no" is stored as the boolean 0. As the last option before the null, it also shows that the
    // list wasn't cut short.
    EXPECT_EQ(real<decltype(cmd_ln_int_r)>("cmd_ln_int_r")(options, "-bestpath"), 0);

    // A word's probability with and without its history, as the library's own call answers it.
    const std::filesystem::path arpa = scratch() / "pocketsphinx-forwarding.arpa";
    // The model's figures are base-10 logs: "hello" has -0.5 on its own and -0.2 after the start
    // word, about 0.32 against 0.63. That gap lets the last comparison notice a history word lost
    // on the way.
    std::ofstream(arpa) << "\\data\\\nngram 1=3\nngram 2=1\n\n\\1-grams:\n-1.0 <s> -0.5\n-0.5 hello -0.3\n"
                           "-0.8 </s>\n\n\\2-grams:\n-0.2 <s> hello\n\n\\end\\\n";
    logmath_t* logmath = real<decltype(logmath_init)>("logmath_init")(1.0001, 0, 0);
    ngram_model_t* model = ngram_model_read(options, arpa.c_str(), NGRAM_ARPA, logmath);
    ASSERT_NE(model, nullptr);
    const auto probability = real<decltype(ngram_probv)>("ngram_probv");
    EXPECT_EQ(ngram_probv(model, "hello", nullptr), probability(model, "hello", nullptr));
    EXPECT_EQ(ngram_probv(model, "hello", "<s>", nullptr), probability(model, "hello", "<s>", nullptr));
    EXPECT_NE(ngram_probv(model, "hello", "<s>", nullptr), ngram_probv(model, "hello", nullptr));
    ngram_model_free(model);
    real<decltype(logmath_free)>("logmath_free")(logmath);
    cmd_ln_free_r(options);
    std::filesystem::remove(arpa);
}

TEST(PocketsphinxLibraries, AMissingLibraryOrFunctionIsATypedError) {
    // Passing a list takes the lookup past the shared loader, so the result doesn't depend on
    // whether the test above already opened the libraries.
    const auto lookup = [](const char* name, const std::vector<std::string>& libraries) {
        pocketsphinx::function(name, libraries);
    };
    test::expectLookupFailures<PocketsphinxMissing>(
        lookup, "ps_init", pocketsphinx::libraryNames(), "ps_no_such_function",
        "Following the voice isn't available: PocketSphinx's libraries can't be loaded (");
}
