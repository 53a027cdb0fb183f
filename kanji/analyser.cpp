#include "analyser.h"

#include <mecab.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "utf8_chars.h"

namespace moxelu::kanji {

namespace {

constexpr const char* kPackage = "mecab-ipadic-utf8";

struct ModelDeleter {
    void operator()(MeCab::Model* model) const { delete model; }
};
struct TaggerDeleter {
    void operator()(MeCab::Tagger* tagger) const { delete tagger; }
};
struct LatticeDeleter {
    void operator()(MeCab::Lattice* lattice) const { delete lattice; }
};

std::unique_ptr<MeCab::Model, ModelDeleter> model;

std::expected<void, std::string> loadModel(const std::string& dictionaryDir) {
    std::string arguments = "-Oyomi";
    if (!dictionaryDir.empty()) arguments += " -d " + dictionaryDir;
    // MeCab splits its arguments at spaces; a directory with one cannot be named.
    if (dictionaryDir.find_first_of(" \t") != std::string::npos)
        return std::unexpected("the dictionary directory '" + dictionaryDir + "' holds a space");
    // A folder the user named is the fault to report; only MeCab's own
    // setting points at the package.
    const std::string remedy = dictionaryDir.empty() ? std::string("; install the package ") + kPackage
                                                     : "; name a folder that holds MeCab's IPA dictionary";
    model.reset(MeCab::createModel(arguments.c_str()));
    if (!model) {
        const char* why = MeCab::getLastError();
        return std::unexpected(std::string("the IPA dictionary for MeCab cannot be loaded (") +
                               (why && *why ? why : "no reason given") + ")" + remedy);
    }
    const MeCab::DictionaryInfo* info = model->dictionary_info();
    const std::string charset = info && info->charset ? info->charset : "";
    if (charset != "utf8" && charset != "UTF-8" && charset != "utf-8") {
        model.reset();
        return std::unexpected("MeCab's dictionary is not the UTF-8 one (its charset is '" + charset + "')" + remedy);
    }
    return {};
}

struct ThreadAnalyser {
    std::unique_ptr<MeCab::Tagger, TaggerDeleter> tagger{model->createTagger()};
    std::unique_ptr<MeCab::Lattice, LatticeDeleter> lattice{model->createLattice()};
};

// Each thread's own, which keeps its last analysis.
ThreadAnalyser& threadAnalyser() {
    thread_local ThreadAnalyser analyser;
    return analyser;
}

// The fields of the IPA dictionary's feature string: part of speech (four
// fields), conjugation (two), dictionary form, reading, pronunciation.
constexpr int kPartOfSpeechFields = 4;
constexpr int kBaseFormField = 6;
constexpr int kReadingField = 7;
constexpr int kPronunciationField = 8;
constexpr int kFieldsRead = kPronunciationField + 1;

// The first fields of a feature string; fields beyond its end are empty.
struct Fields {
    std::string_view field[kFieldsRead];
};

Fields fieldsOf(const char* feature) {
    Fields fields;
    if (!feature) return fields;
    const char* begin = feature;
    for (int index = 0; index < kFieldsRead; ++index) {
        const char* end = begin;
        while (*end != ',' && *end != '\0') ++end;
        fields.field[index] = std::string_view(begin, static_cast<size_t>(end - begin));
        if (*end == '\0') break;
        begin = end + 1;
    }
    return fields;
}

bool startsWithDigit(std::string_view text) {
    size_t length;
    return !text.empty() && IsDigit(DecodeAt(text, 0, length));
}

WordKind kindOf(const Fields& fields) {
    const std::string_view pos = fields.field[0];
    if (pos == "助詞") return WordKind::Particle;
    if (pos == "感動詞") return WordKind::Interjection;
    if (pos == "名詞" && fields.field[1] == "数") return WordKind::Number;
    return WordKind::Other;
}

// The part of speech: the first four fields.
std::string_view partOfSpeech(const char* feature) {
    if (!feature) return {};
    const std::string_view all(feature);
    size_t end = 0;
    for (int field = 0; field < kPartOfSpeechFields; ++field) {
        end = all.find(',', field == 0 ? 0 : end + 1);
        if (end == std::string_view::npos) return all;
    }
    return all.substr(0, end);
}

}  // namespace

std::string_view PartOfSpeech(const Word& word) { return partOfSpeech(word.feature); }

std::string_view DictionaryForm(const Word& word) {
    const std::string_view form = fieldsOf(word.feature).field[kBaseFormField];
    return form == "*" ? std::string_view{} : form;
}

std::string ReadingOtherThan(const Word& word, std::string_view forbidden) {
    if (!model) return {};
    const MeCab::Lattice& lattice = *threadAnalyser().lattice;
    const MeCab::Node* best = nullptr;
    for (const MeCab::Node* node = lattice.begin_nodes(word.latticeBegin); node; node = node->bnext) {
        if (node->length != word.end - word.begin || partOfSpeech(node->feature).starts_with(forbidden)) continue;
        if (!best || node->cost < best->cost) best = node;
    }
    if (!best) return {};
    const std::string_view reading = fieldsOf(best->feature).field[kReadingField];
    return IsAllKana(reading) ? std::string(reading) : std::string();
}

std::expected<void, std::string> OpenAnalyser(const std::string& dictionaryDir) {
    static std::once_flag once;
    static std::expected<void, std::string> opened;
    std::call_once(once, [&] { opened = loadModel(dictionaryDir); });
    return opened;
}

std::vector<Word> AnalyseLine(std::string_view line) {
    std::vector<Word> words;
    if (line.empty() || !model) return words;
    ThreadAnalyser& analyser = threadAnalyser();
    if (!analyser.tagger || !analyser.lattice) return words;
    MeCab::Lattice& lattice = *analyser.lattice;
    lattice.set_sentence(line.data(), line.size());
    if (!analyser.tagger->parse(&lattice)) return words;
    for (const MeCab::Node* node = lattice.bos_node(); node; node = node->next) {
        if (node->stat != MECAB_NOR_NODE && node->stat != MECAB_UNK_NODE) continue;
        if (node->length == 0) continue;
        const size_t begin = static_cast<size_t>(node->surface - line.data());
        if (begin > line.size() || node->length > line.size() - begin) continue;
        // The lattice files a word under the start of the spaces before it.
        const size_t latticeBegin = begin - std::min<size_t>(begin, node->rlength - node->length);
        // Only words with kanji need their reading, and of those without,
        // only the kana that a particle or greeting may say otherwise, and
        // digits, their kind.
        const std::string_view surface = line.substr(begin, node->length);
        const bool kanji = HoldsKanji(surface);
        if (!kanji && !surface.ends_with("は") && surface != "へ" && surface != "を" && !startsWithDigit(surface)) {
            words.push_back(
                Word{begin, begin + node->length, {}, WordKind::Other, false, node->feature, latticeBegin, false});
            continue;
        }
        const Fields fields = fieldsOf(node->feature);
        std::string_view reading = fields.field[kReadingField];
        // Symbols have themselves as their "reading"; only kana are one.
        if (!IsAllKana(reading)) reading = {};
        words.push_back(Word{begin, begin + node->length, std::string(reading), kindOf(fields),
                             fields.field[kPronunciationField].ends_with("ワ"), node->feature, latticeBegin, kanji});
    }
    return words;
}

}  // namespace moxelu::kanji
