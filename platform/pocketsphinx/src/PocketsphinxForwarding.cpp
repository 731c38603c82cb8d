// The PocketSphinx and SphinxBase functions the program calls, defined here under their own names:
// each finds the real function in the libraries on its first call and hands the call on.
#include <array>
#include <cstdarg>
#include <utility>

#include <pocketsphinx.h>
#include <sphinxbase/err.h>
#include <sphinxbase/fe.h>
#include <sphinxbase/logmath.h>
#include <sphinxbase/ngram_model.h>

#include "quillaro/pocketsphinx/PocketsphinxLibraries.h"

// The real function of that name, looked up once.
#define QUILLARO_POCKETSPHINX(name)                                                                             \
    ([] {                                                                                                       \
        static const auto real = reinterpret_cast<decltype(&::name)>(quillaro::pocketsphinx::function(#name)); \
        return real;                                                                                            \
    }())

namespace {

// The texts of a null-terminated argument list, handed to the real variadic function followed by
// nulls: it reads up to the first null, as the caller's own list ends. A longer list than fits is
// refused with the answer `refused`.
template <class Call, class Result>
Result withTexts(va_list rest, Result refused, Call call) {
    // The number of arguments passed on is fixed at compile time, so this bounds the list: 48
    // texts, which is 24 pairs where names and values alternate.
    constexpr std::size_t room = 48;
    // One slot more than the texts may fill, all null from the start. The last slot is never
    // written, so even a full list of 48 still ends in a null.
    std::array<const char*, room + 1> texts{};
    std::size_t count = 0;
    // The null is the only sign of the end: a caller that leaves it out makes this read past its
    // arguments.
    for (const char* text = va_arg(rest, const char*); text; text = va_arg(rest, const char*)) {
        // Checked after a further text was read and before it is stored: exactly 48 texts pass, a
        // 49th returns here and the real function is not called at all.
        if (count == room) return refused;
        texts[count++] = text;
    }
    // A va_list can't be passed to a function declared with "...", so the array is spread into
    // separate arguments, always 49 of them. With two texts the call receives texts[0], texts[1]
    // and 47 nulls, and the real function stops at the first of these.
    return [&]<std::size_t... i>(std::index_sequence<i...>) { return call(texts[i]...); }(
        std::make_index_sequence<room + 1>{});
}

}  // namespace

// The macro's static sits in a lambda of its own at each use, so each function here keeps its own
// pointer. Its initialisation is thread-safe, and when the lookup throws PocketsphinxMissing the
// static stays unset and the next call looks again.
int cmd_ln_free_r(cmd_ln_t* a) {
    return QUILLARO_POCKETSPHINX(cmd_ln_free_r)(a);
}
cmd_ln_t* cmd_ln_parse_file_r(cmd_ln_t* a, arg_t const* b, char const* c, int32 d) {
    return QUILLARO_POCKETSPHINX(cmd_ln_parse_file_r)(a, b, c, d);
}
// This counts as a call into the libraries like the others: redirecting the log before anything
// else already opens them, and can throw PocketsphinxMissing.
void err_set_logfp(FILE* a) {
    QUILLARO_POCKETSPHINX(err_set_logfp)(a);
}
int fe_end_utt(fe_t* a, mfcc_t* b, int32* c) {
    return QUILLARO_POCKETSPHINX(fe_end_utt)(a, b, c);
}
int fe_free(fe_t* a) {
    return QUILLARO_POCKETSPHINX(fe_free)(a);
}
void fe_free_2d(void* a) {
    QUILLARO_POCKETSPHINX(fe_free_2d)(a);
}
// The table lies in the opened library, so the pointer is good only while that library stays
// loaded.
arg_t const* fe_get_args() {
    return QUILLARO_POCKETSPHINX(fe_get_args)();
}
int fe_get_output_size(fe_t* a) {
    return QUILLARO_POCKETSPHINX(fe_get_output_size)(a);
}
fe_t* fe_init_auto_r(cmd_ln_t* a) {
    return QUILLARO_POCKETSPHINX(fe_init_auto_r)(a);
}
// The pointers go on as they came, so the real function updates the caller's own variables through
// them.
int fe_process_utt(fe_t* a, int16 const* b, size_t c, mfcc_t*** d, int32* e) {
    return QUILLARO_POCKETSPHINX(fe_process_utt)(a, b, c, d, e);
}
int fe_start_utt(fe_t* a) {
    return QUILLARO_POCKETSPHINX(fe_start_utt)(a);
}
float64 logmath_exp(logmath_t* a, int b) {
    return QUILLARO_POCKETSPHINX(logmath_exp)(a, b);
}
float64 logmath_log_to_log10(logmath_t* a, int b) {
    return QUILLARO_POCKETSPHINX(logmath_log_to_log10)(a, b);
}
// The pointer's type comes from the header's prototype, so both weights travel as float32 and are
// not widened to double as they would be through "...".
int ngram_model_apply_weights(ngram_model_t* a, float32 b, float32 c) {
    return QUILLARO_POCKETSPHINX(ngram_model_apply_weights)(a, b, c);
}
int ngram_model_free(ngram_model_t* a) {
    return QUILLARO_POCKETSPHINX(ngram_model_free)(a);
}
uint32 const* ngram_model_get_counts(ngram_model_t* a) {
    return QUILLARO_POCKETSPHINX(ngram_model_get_counts)(a);
}
float32 ngram_model_get_weights(ngram_model_t* a, int32* b) {
    return QUILLARO_POCKETSPHINX(ngram_model_get_weights)(a, b);
}
ngram_model_t* ngram_model_read(cmd_ln_t* a, const char* b, ngram_file_type_t c, logmath_t* d) {
    return QUILLARO_POCKETSPHINX(ngram_model_read)(a, b, c, d);
}
ngram_model_t* ngram_model_set_add(ngram_model_t* a, ngram_model_t* b, const char* c, float32 d, int e) {
    return QUILLARO_POCKETSPHINX(ngram_model_set_add)(a, b, c, d, e);
}
ngram_model_t* ngram_model_set_init(cmd_ln_t* a, ngram_model_t** b, char** c, const float32* d, int32 e) {
    return QUILLARO_POCKETSPHINX(ngram_model_set_init)(a, b, c, d, e);
}
ngram_model_t* ngram_model_set_lookup(ngram_model_t* a, const char* b) {
    return QUILLARO_POCKETSPHINX(ngram_model_set_lookup)(a, b);
}
void ngram_model_set_map_words(ngram_model_t* a, const char** b, int32 c) {
    QUILLARO_POCKETSPHINX(ngram_model_set_map_words)(a, b, c);
}
ngram_model_t* ngram_model_set_remove(ngram_model_t* a, const char* b, int c) {
    return QUILLARO_POCKETSPHINX(ngram_model_set_remove)(a, b, c);
}
ngram_model_t* ngram_model_set_select(ngram_model_t* a, const char* b) {
    return QUILLARO_POCKETSPHINX(ngram_model_set_select)(a, b);
}
const char* ngram_word(ngram_model_t* a, int32 b) {
    return QUILLARO_POCKETSPHINX(ngram_word)(a, b);
}
int ps_add_word(ps_decoder_t* a, char const* b, char const* c, int d) {
    return QUILLARO_POCKETSPHINX(ps_add_word)(a, b, c, d);
}
arg_t const* ps_args() {
    return QUILLARO_POCKETSPHINX(ps_args)();
}
int ps_end_utt(ps_decoder_t* a) {
    return QUILLARO_POCKETSPHINX(ps_end_utt)(a);
}
int ps_free(ps_decoder_t* a) {
    return QUILLARO_POCKETSPHINX(ps_free)(a);
}
char const* ps_get_hyp(ps_decoder_t* a, int32* b) {
    return QUILLARO_POCKETSPHINX(ps_get_hyp)(a, b);
}
uint8 ps_get_in_speech(ps_decoder_t* a) {
    return QUILLARO_POCKETSPHINX(ps_get_in_speech)(a);
}
logmath_t* ps_get_logmath(ps_decoder_t* a) {
    return QUILLARO_POCKETSPHINX(ps_get_logmath)(a);
}
ps_decoder_t* ps_init(cmd_ln_t* a) {
    return QUILLARO_POCKETSPHINX(ps_init)(a);
}
ps_mllr_t* ps_mllr_read(char const* a) {
    return QUILLARO_POCKETSPHINX(ps_mllr_read)(a);
}
// The length c counts int16 samples, not bytes.
int ps_process_raw(ps_decoder_t* a, int16 const* b, size_t c, int d, int e) {
    return QUILLARO_POCKETSPHINX(ps_process_raw)(a, b, c, d, e);
}
ps_seg_t* ps_seg_iter(ps_decoder_t* a) {
    return QUILLARO_POCKETSPHINX(ps_seg_iter)(a);
}
// After the last segment the real function frees the iterator and answers null, so the pointer
// passed in must not be used or freed again.
ps_seg_t* ps_seg_next(ps_seg_t* a) {
    return QUILLARO_POCKETSPHINX(ps_seg_next)(a);
}
char const* ps_seg_word(ps_seg_t* a) {
    return QUILLARO_POCKETSPHINX(ps_seg_word)(a);
}
int ps_set_lm(ps_decoder_t* a, const char* b, ngram_model_t* c) {
    return QUILLARO_POCKETSPHINX(ps_set_lm)(a, b, c);
}
int ps_set_search(ps_decoder_t* a, const char* b) {
    return QUILLARO_POCKETSPHINX(ps_set_search)(a, b);
}
int ps_start_utt(ps_decoder_t* a) {
    return QUILLARO_POCKETSPHINX(ps_start_utt)(a);
}

ps_mllr_t* ps_update_mllr(ps_decoder_t* a, ps_mllr_t* b) {
    return QUILLARO_POCKETSPHINX(ps_update_mllr)(a, b);
}

// The functions with variable arguments: lists of texts ended by a null.
cmd_ln_t* cmd_ln_init(cmd_ln_t* inout, arg_t const* definitions, int32 strict, ...) {
    // Looked up before va_start, so a lookup that throws leaves no open argument list behind.
    const auto real = QUILLARO_POCKETSPHINX(cmd_ln_init);
    va_list rest;
    // Must name the last parameter before the "...": the texts are read from there on.
    va_start(rest, strict);
    // Null is also how the real function reports failure, so callers meet a list that is too long
    // as a failed init, with inout untouched. The cast gives withTexts its result type, which a
    // bare nullptr would not.
    cmd_ln_t* made = withTexts(rest, static_cast<cmd_ln_t*>(nullptr),
                               [&](auto... texts) { return real(inout, definitions, strict, texts...); });
    // withTexts has read from the list, so va_end is the only thing still done with it, here in
    // the function that called va_start.
    va_end(rest);
    return made;
}
int32 ngram_probv(ngram_model_t* model, const char* word, ...) {
    const auto real = QUILLARO_POCKETSPHINX(ngram_probv);
    va_list rest;
    // The history starts after word: for the arguments "c", "b", "a", null, word is "c" and the
    // texts handed on are "b" and "a".
    va_start(rest, word);
    // A history too long to hand on has no probability: the lowest there is.
    const int32 probability =
        withTexts(rest, QUILLARO_POCKETSPHINX(ngram_zero)(model), [&](auto... texts) { return real(model, word, texts...); });
    va_end(rest);
    return probability;
}
