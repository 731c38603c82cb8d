// Pronunciations for words the dictionary lacks, from espeak-ng's phonemes.

#include <gtest/gtest.h>

#include <set>

#include "SoundTestSupport.h"
#include "quillaro/engine/LanguageModel.h"
#include "quillaro/engine/SpokenPronunciation.h"

namespace quillaro {
namespace {

TEST(SpokenPronunciation, EspeakPhonemesBecomeDictionaryPhones) {
    struct Case {
        const char* phonemes;
        std::optional<std::string> phones;
    };
    for (const auto& c : {
             Case{"k_w_I_l_'a_r_oU", "K W IH L AE R OW"},
             Case{"b_r_'E_n_@_v_,A@", "B R EH N AH V AA R"},
             Case{"b_'V_?_n-", "B AH T N"},                          // a glottal stop, a syllabic n
             Case{"l_'I_t#_@L", "L IH T AH L"},                       // variants sound as their base
             Case{"t_'u: T_'aU_z_@_n_d", "T UW TH AW Z AH N D"},     // two words in one answer
             Case{"tS_'3:_tS dZ_'V_dZ", "CH ER CH JH AH JH"},
             Case{"k_'Q_t", std::nullopt},                            // no such phoneme
             Case{"'_,", std::nullopt},                               // nothing but marks
             Case{"", std::nullopt},
         }) {
        EXPECT_EQ(SpokenPronunciation::dictionaryPhones(c.phonemes), c.phones) << c.phonemes;
    }
}

TEST(SpokenPronunciation, BritishPhonemesSayTheirVowelsWithoutTheSilentR) {
    using Accent = SpokenPronunciation::Accent;
    struct Case {
        const char* phonemes;
        const char* british;
    };
    for (const auto& c : {
             Case{"'aa_f_t_3", "AA F T AH"},       // after: "AE F T ER" in the US
             Case{"w_'E_D_3_r-", "W EH DH AH"},    // weather, with an r said only before a vowel
             Case{"f_'A@_m_3_z", "F AA M AH Z"},   // farmers
             Case{"k_l_'i@3", "K L IH AH"},        // clear
             Case{"'3:_l_I_;", "ER L IH"},         // early
             Case{"b_I2_f_'o@", "B IH F AO"},      // before
             Case{"r_'a_n", "R AA N"},             // ran: an open a, nearer the American AA than AE
         }) {
        EXPECT_EQ(SpokenPronunciation::dictionaryPhones(c.phonemes, Accent::british), c.british) << c.phonemes;
    }
    EXPECT_EQ(SpokenPronunciation::of({"after", "last"}, Accent::british),
              (std::vector<std::optional<std::string>>{"AA F T AH", "L AA S T"}));
}

TEST(SpokenPronunciation, EspeakNgSaysEachWordOnItsOwnLine) {
    const auto phones = SpokenPronunciation::of({"quillaro", "zermatt", "x1\nk", "", "ramaswamy"});
    ASSERT_EQ(phones.size(), 5u);
    EXPECT_EQ(phones[0], "K W IH L AE R OW");
    EXPECT_TRUE(phones[1].has_value());
    EXPECT_FALSE(phones[2]) << "not a word: never sent";
    EXPECT_FALSE(phones[3]);
    ASSERT_TRUE(phones[4].has_value()) << "the answers stay in step with the words";
    EXPECT_EQ(phones[4]->substr(0, 4), "R AE");
}

TEST(SpokenPronunciation, TheScriptsMissingWordsAreThoseItsModelLeavesOut) {
    const std::set<std::string> dictionary{"good", "evening", "twenty", "four", "to", "and"};
    const auto known = [&](const std::string& w) { return dictionary.count(w) > 0; };
    EXPECT_EQ(LanguageModel::missingWords("Good evening, Quillaro!\nTwenty-four to 24 and quillaro’s Zermatt.", known),
              (std::vector<std::string>{"quillaro", "quillaro's", "zermatt"}));
}

}  // namespace
}  // namespace quillaro
