/*
 * Builds WordLists from tab-separated text. ParseWordList goes through the lines and checks each
 * with lineFault. A line with a kana-only reading goes to WordList::add(word, reading), and any
 * other line goes through ParseRule to add(Rule). Adding a word stores its reading, may derive a
 * Stem from the inflections table, raises longestWord and marks the word's first character so that
 * look-ups can skip text no entry begins with. The inflections table and the built-in lists are
 * parsed once, on first use, into function-local statics.
 */
#include "word_list.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "utf8_chars.h"

namespace moxelu::kanji {

namespace {

// Why the fields of a line make no entry, or an empty string when they do.
std::string lineFault(const std::vector<std::string_view>& fields) {
    if (fields.size() < 2) return "expected a word, a tab and its reading";
    if (fields[0].empty()) return "no word before the tab";
    if (fields[1].empty()) return "no reading after the tab";
    for (const std::string_view field : fields) {
        for (size_t at = 0, length; at < field.size(); at += length) {
            const char32_t c = DecodeAt(field, at, length);
            // Only a one-byte U+FFFD means a decoding failure; a U+FFFD written properly in three
            // bytes is accepted.
            if (c == 0xFFFD && length == 1) return "not UTF-8";
            // A tab cannot reach here because it splits the fields; every other control character
            // is refused.
            if (c < 0x20 || c == 0x7F) return "a control character in the entry";
        }
    }
    return {};
}

// The kana that may follow a verb's or adjective's kanji, by the kana its
// dictionary form ends in (inflections.tsv).
const std::unordered_map<char32_t, std::u32string>& followersByEnding() {
    // The lambda runs once, at the first call.
    static const auto table = [] {
        std::unordered_map<char32_t, std::u32string> parsed;
        for (const std::string_view line : SplitFields(InflectionsText(), '\n')) {
            const size_t tab = line.find('\t');
            if (line.empty() || line.front() == '#' || tab == std::string_view::npos) continue;
            size_t length;
            std::u32string followers;
            for (size_t k = tab + 1; k < line.size(); k += length) followers += DecodeAt(line, k, length);
            // The key is the line's first code point. For a repeated key, emplace keeps the line
            // that came first.
            parsed.emplace(DecodeAt(line, 0, length), std::move(followers));
        }
        return parsed;
    }();
    return table;
}

// A listed word of kanji and then kana, ending as a verb or an adjective
// does, also reads its other forms.
void addStem(WordList& list, std::string_view word, std::string_view reading) {
    // For 彷徨う さまよう, kanjiEnd covers 彷徨, the okurigana is う and the stem is read さまよ. For 信じる しんじる,
    // the okurigana is じる, the lookup uses る, and the stem keeps じ with reading しん.
    const size_t kanjiEnd = LeadingKanjiLength(word);
    size_t length;
    const std::string_view okurigana = word.substr(kanjiEnd);
    // A word of kanji alone has empty okurigana, which IsAllKana rejects, so it gets no stem.
    if (kanjiEnd == 0 || !IsAllKana(okurigana) || !reading.ends_with(okurigana)) return;
    const size_t lastKana = LastCharStart(okurigana, okurigana.size());
    const auto followers = followersByEnding().find(DecodeAt(okurigana, lastKana, length));
    if (followers == followersByEnding().end()) return;
    Stem stem{std::string(reading.substr(0, reading.size() - okurigana.size())),
              std::string(okurigana.substr(0, lastKana)), followers->second};
    // A word listed again replaces its reading, as it does for the whole word.
    auto& stems = list.stems[std::string(word.substr(0, kanjiEnd))];
    // Only a stem with the same okurigana and followers counts as the same word; otherwise both
    // are kept.
    for (Stem& listed : stems) {
        if (listed.okurigana == stem.okurigana && listed.followers == stem.followers) {
            listed = std::move(stem);
            return;
        }
    }
    stems.push_back(std::move(stem));
}

}  // namespace

bool Stem::begins(std::string_view afterKanji) const {
    // At least one kana must follow the okurigana, and it must be one of the followers. For stem 信
    // with じ, "じない" matches on な, but "じ" alone does not.
    if (!afterKanji.starts_with(okurigana) || afterKanji.size() == okurigana.size()) return false;
    size_t length;
    return followers.find(DecodeAt(afterKanji, okurigana.size(), length)) != std::u32string::npos;
}

void WordList::add(std::string_view word, std::string_view reading) {
    if (word.empty()) return;
    // A word listed again takes the later reading.
    readings.insert_or_assign(std::string(word), std::string(reading));
    addStem(*this, word, reading);
    longestWord = std::max(longestWord, word.size());
    markFirstCharacter(word);
}

std::expected<WordList, std::string> ParseWordList(std::string_view text, std::string_view name) {
    WordList list;
    size_t lineNumber = 0;
    // Blank and comment lines still count, so the numbers in errors match the file.
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        // A byte order mark is removed only from the first line.
        if (lineNumber == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
        // Lines ending in CR LF read the same as lines ending in LF.
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const std::vector<std::string_view> fields = SplitFields(line, '\t');
        auto fault = [&](const std::string& why) {
            return std::unexpected(std::string(name) + ":" + std::to_string(lineNumber) + ": " + why);
        };
        if (const std::string why = lineFault(fields); !why.empty()) return fault(why);
        if (fields.size() == 2 && IsAllKana(fields[1])) {
            list.add(fields[0], fields[1]);
            continue;
        }
        // Two fields whose reading is not all kana are refused unless the reading starts with ✕.
        // Lines with more fields go to ParseRule together with the extra fields.
        if (fields.size() == 2 && !fields[1].starts_with("✕")) return fault("the reading holds something other than kana");
        auto rule = ParseRule(fields[0], fields[1], {fields.begin() + 2, fields.end()});
        // The first bad line ends the parse, and no partial list is returned.
        if (!rule) return fault(rule.error());
        list.add(std::move(*rule));
    }
    return list;
}

std::expected<WordList, std::string> LoadWordList(const std::string& path) {
    // The file is opened in binary mode, so CRs reach the parser, which strips them itself.
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::unexpected("cannot open " + path + ": " + std::strerror(errno));
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) return std::unexpected("cannot read " + path);
    return ParseWordList(text.str(), path);
}

void WordList::add(Rule rule) {
    if (rule.word == "*") {
        // The index is taken before push_back, so it equals the rule's position. "*" rules mark no
        // first character.
        rulesForAnyKanji.push_back(rules.size());
    } else {
        rulesByWord[rule.word].push_back(rules.size());
        markFirstCharacter(rule.word);
    }
    rules.push_back(std::move(rule));
}

void WordList::markFirstCharacter(std::string_view word) {
    // The table is sized to 65536 on the first mark; code points above U+FFFF all share place
    // 0xFFFF.
    if (firstCharacters.empty()) firstCharacters.assign(0x10000, false);
    size_t length;
    const char32_t first = DecodeAt(word, 0, length);
    firstCharacters[std::min<char32_t>(first, 0xFFFF)] = true;
    // Set for any first character that is not a kanji, whether it is kana or anything else.
    beginsWithKana |= !IsKanji(first);
}

namespace {

// A list that comes with the program; a fault in it is the program's own.
WordList builtIn(std::string_view text, std::string_view name) {
    auto parsed = ParseWordList(text, name);
    if (!parsed) throw std::logic_error(parsed.error());
    return std::move(*parsed);
}

}  // namespace

const WordList& BuiltInRules() {
    // If builtIn throws, the static is left uninitialised and the next call parses the text again.
    static const WordList list = builtIn(RulesText(), "rules.tsv");
    return list;
}

const WordList& BuiltInCorrections() {
    static const WordList list = builtIn(CorrectionsText(), "corrections.tsv");
    return list;
}

}  // namespace moxelu::kanji
