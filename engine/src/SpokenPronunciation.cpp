#include "quillaro/engine/SpokenPronunciation.h"

#include <QProcess>
#include <QStringList>

#include <cctype>
#include <map>
#include <sstream>

namespace quillaro::SpokenPronunciation {
namespace {

// espeak-ng's English phonemes and the dictionary phones they sound as.
const std::map<std::string_view, std::string_view>& phoneTable() {
    static const std::map<std::string_view, std::string_view> table{
        {"@", "AH"},    {"@2", "AH"},   {"@5", "AH"},     {"@L", "AH L"},  {"3", "ER"},     {"3:", "ER"},
        {"@r", "ER"},   {"a", "AE"},    {"a#", "AH"},     {"aa", "AE"},    {"A", "AA"},     {"A:", "AA"},
        {"A@", "AA R"}, {"aI", "AY"},   {"aI@", "AY ER"}, {"aI3", "AY ER"}, {"aU", "AW"},    {"aU@", "AW ER"},
        {"E", "EH"},    {"e@", "EH R"}, {"eI", "EY"},     {"i", "IY"},     {"i:", "IY"},    {"i@", "IY AH"},
        {"i@3", "IH R"}, {"I", "IH"},   {"0", "AA"},      {"O", "AO"},     {"O:", "AO"},    {"O@", "AO R"},
        {"o@", "AO R"}, {"OI", "OY"},   {"oU", "OW"},     {"u:", "UW"},    {"u", "UW"},     {"U", "UH"},
        {"U@", "UH R"}, {"V", "AH"},    {"b", "B"},       {"d", "D"},      {"D", "DH"},     {"dZ", "JH"},
        {"f", "F"},     {"g", "G"},     {"h", "HH"},      {"j", "Y"},      {"k", "K"},      {"l", "L"},
        {"m", "M"},     {"n", "N"},     {"N", "NG"},      {"p", "P"},      {"r", "R"},      {"s", "S"},
        {"S", "SH"},    {"t", "T"},     {"T", "TH"},      {"tS", "CH"},    {"v", "V"},      {"w", "W"},
        {"z", "Z"},     {"Z", "ZH"},    {"?", "T"},       {"x", "K"},      {"C", "HH"},
    };
    return table;
}

// What espeak-ng's British voice means by the phonemes it shares with the US one: "3" is the
// unstressed vowel of "after" and "r-" an r that is only said before a vowel, so nothing; the
// vowels before a silent r are said without one; "a", the vowel of "ran" and "thank", is more
// open than the American one, and the acoustic model hears it as the vowel of "father".
const std::map<std::string_view, std::string_view>& britishTable() {
    static const std::map<std::string_view, std::string_view> table{
        {"3", "AH"},      {"@r", "AH"},  {"a", "AA"},      {"aa", "AA"},      {"A@", "AA"},     {"e@", "EH"},
        {"i@", "IH AH"},  {"i@3", "IH AH"}, {"O@", "AO"},   {"o@", "AO"},      {"U@", "UH AH"},  {"aI@", "AY AH"},
        {"aI3", "AY AH"}, {"aU@", "AW AH"}, {"r-", ""},     {";", ""},
    };
    return table;
}

std::optional<std::string_view> phonesOf(std::string_view phoneme, Accent accent) {
    const auto& table = phoneTable();
    if (accent == Accent::british) {
        if (const auto it = britishTable().find(phoneme); it != britishTable().end()) {
            return it->second;
        }
    }
    while (!phoneme.empty()) {
        if (const auto it = table.find(phoneme); it != table.end()) {
            return it->second;
        }
        // Variants ("t#", "t2", "n-", "I2") sound as their base phoneme.
        const char last = phoneme.back();
        if (last != '#' && last != '-' && std::isdigit(static_cast<unsigned char>(last)) == 0) {
            break;
        }
        phoneme.remove_suffix(1);
    }
    return std::nullopt;
}

bool sayable(const std::string& word) {
    if (word.empty()) {
        return false;
    }
    for (const char c : word) {
        if (std::isalpha(static_cast<unsigned char>(c)) == 0 && c != '\'') {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::string> dictionaryPhones(std::string_view phonemes, Accent accent) {
    std::string out;
    std::size_t i = 0;
    while (i <= phonemes.size()) {
        std::size_t j = i;
        while (j < phonemes.size() && phonemes[j] != '_' && phonemes[j] != ' ') {
            ++j;
        }
        std::string_view phoneme = phonemes.substr(i, j - i);
        // Stress and syllable marks carry no sound of their own.
        while (!phoneme.empty() && (phoneme.front() == '\'' || phoneme.front() == ',' || phoneme.front() == '%' ||
                                    phoneme.front() == '=')) {
            phoneme.remove_prefix(1);
        }
        if (!phoneme.empty()) {
            const auto phones = phonesOf(phoneme, accent);
            if (!phones) {
                return std::nullopt;
            }
            if (!out.empty() && !phones->empty()) {
                out.push_back(' ');
            }
            out += *phones;
        }
        i = j + 1;
    }
    if (out.empty()) {
        return std::nullopt;
    }
    return out;
}

std::vector<std::optional<std::string>> of(const std::vector<std::string>& words, Accent accent) {
    std::vector<std::optional<std::string>> out(words.size());
    // One word a line, each answered by one line; words that cannot be said are not sent, so a
    // line break inside one cannot shift the answers.
    std::vector<std::size_t> sent;
    QByteArray input;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (sayable(words[i])) {
            sent.push_back(i);
            input += QByteArray::fromStdString(words[i]) + "\n";
        }
    }
    if (sent.empty()) {
        return out;
    }
    QProcess espeak;
    espeak.start("espeak-ng", {"-q", "-x", "--sep=_", "-v", accent == Accent::british ? "en-gb" : "en-us"});
    if (!espeak.waitForStarted()) {
        return out;
    }
    espeak.write(input);
    espeak.closeWriteChannel();
    if (!espeak.waitForFinished() || espeak.exitStatus() != QProcess::NormalExit || espeak.exitCode() != 0) {
        return out;
    }
    std::istringstream lines(espeak.readAllStandardOutput().toStdString());
    std::vector<std::string> answers;
    for (std::string line; std::getline(lines, line);) {
        // The program starts each answer with a space.
        const auto first = line.find_first_not_of(' ');
        if (first != std::string::npos) {
            answers.push_back(line.substr(first));
        }
    }
    if (answers.size() != sent.size()) {
        return out;
    }
    for (std::size_t k = 0; k < sent.size(); ++k) {
        out[sent[k]] = dictionaryPhones(answers[k], accent);
    }
    return out;
}

}  // namespace quillaro::SpokenPronunciation
