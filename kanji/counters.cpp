/*
 * Turns the compiled-in counters.tsv into lookup tables once, on first use, and applies them to
 * join a number's reading to a counter's. Count looks up the single change line that fits the
 * number within the counter's sound class. It then rewrites the number's last piece, or all of it
 * for a whole-value change, and the counter's reading, as that line says. Without a fitting line
 * the two readings simply join.
 */
#include "counters.h"

#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "utf8_chars.h"

namespace moxelu::kanji {

namespace {

// A change for the numbers of one value (=20), of one last part (key), or
// for any other number.
struct Change {
    // Set only for a key written =N, from the digits after the =; such a change matches the whole
    // number's value instead of its last piece's key.
    std::optional<uint64_t> value;
    std::string key, lastPart, counter, after;
};

struct Tables {
    std::unordered_map<std::string, std::string> digits;
    std::unordered_map<std::string, Counter> counters;
    std::unordered_map<std::string, std::vector<Change>> changes;  // by class
    size_t longestCounter = 0;
};

Tables parse(std::string_view text) {
    Tables tables;
    size_t lineNumber = 0;
    auto fault = [&](const char* why) {
        // The table is built in; a fault in it is the program's own.
        throw std::logic_error("counters.tsv:" + std::to_string(lineNumber) + ": " + why);
    };
    for (const std::string_view line : SplitFields(text, '\n')) {
        ++lineNumber;
        // Blank lines and lines starting with # are skipped, but lineNumber still counts them so a
        // fault names the file's own line.
        if (line.empty() || line.front() == '#') continue;
        const std::vector<std::string_view> f = SplitFields(line, '\t');
        // The first field names the line's kind and the field count must fit it: digit KEY
        // READING, counter WRITTEN READING CLASS and an optional AFTER, change CLASS KEY LASTPART
        // COUNTER and an optional AFTER.
        if (f[0] == "digit" && f.size() == 3) {
            tables.digits.emplace(f[1], f[2]);
        } else if (f[0] == "counter" && (f.size() == 4 || f.size() == 5)) {
            // emplace keeps the first entry for a key, so a later line with the same written form,
            // or the same digit key above, is dropped.
            Counter counter{std::string(f[1]), std::string(f[2]), std::string(f[3]), f.size() == 5 ? std::string(f[4]) : ""};
            tables.longestCounter = std::max(tables.longestCounter, counter.written.size());
            tables.counters.emplace(counter.written, std::move(counter));
        } else if (f[0] == "change" && (f.size() == 5 || f.size() == 6)) {
            Change change{std::nullopt, std::string(f[2]), std::string(f[3]), std::string(f[4]),
                          f.size() == 6 ? std::string(f[5]) : ""};
            if (change.key.starts_with('=')) {
                uint64_t value = 0;
                for (const char digit : change.key.substr(1)) {
                    if (digit < '0' || digit > '9') fault("a whole value is written in ASCII digits");
                    value = value * 10 + static_cast<uint64_t>(digit - '0');
                }
                change.value = value;
            }
            // Changes keep file order within each class, which findChange relies on to take the
            // first match of each kind.
            tables.changes[std::string(f[1])].push_back(std::move(change));
        } else {
            fault("expected a digit, counter or change line with its fields");
        }
    }
    return tables;
}

const Tables& tables() {
    // Built on the first call; if parse throws, that call fails and the next call tries again.
    static const Tables built = parse(CountersText());
    return built;
}

constexpr std::string_view kSmallTsu = "っ";

// The text with its last kana made っ: いち いっ, じゅう じゅっ, ひゃく ひゃっ.
std::string geminated(std::string_view text) {
    // LastCharStart gives the byte where the last character begins, so a multi-byte kana is cut
    // whole: じゅう keeps じゅ and becomes じゅっ.
    return std::string(text.substr(0, LastCharStart(text, text.size()))) + std::string(kSmallTsu);
}

// The text with its first kana voiced (は ば) or half-voiced (は ぱ); a kana
// with no such form stays. In hiragana the voiced form follows its plain one,
// and the half-voiced one the voiced.
std::string voiced(std::string_view text, bool half) {
    static constexpr std::u32string_view kVoiceable = U"かきくけこさしすせそたちつてとはひふへほ";
    static constexpr std::u32string_view kHalfVoiceable = U"はひふへほ";
    if (text.empty()) return {};
    size_t length;
    const char32_t first = DecodeAt(text, 0, length);
    char32_t changed = first;
    // ほ is U+307B and ぽ U+307D, so ほん half-voiced becomes ぽん.
    if (half && kHalfVoiceable.find(first) != std::u32string_view::npos)
        changed = first + 2;
    else if (!half && kVoiceable.find(first) != std::u32string_view::npos)
        changed = first + 1;
    return EncodeUtf8(changed) + std::string(text.substr(length));
}

// How a change line rewrites the number's part: - keeps it, っ geminates its last kana, and any
// other text replaces it outright.
std::string changedPart(std::string_view how, std::string_view part) {
    if (how == "-") return std::string(part);
    if (how == "っ") return geminated(part);
    return std::string(how);
}

// How a change line rewrites the counter's reading: - keeps it, ゛ voices and ゜ half-voices its
// first kana, and any other text replaces it.
std::string changedCounter(std::string_view how, std::string_view reading) {
    if (how == "-") return std::string(reading);
    if (how == "゛") return voiced(reading, false);
    if (how == "゜") return voiced(reading, true);
    return std::string(how);
}

constexpr std::string_view kOtherNumbers = "other", kNotCounted = "✕";

// A change whose whole value matches wins at once; otherwise the first whose key equals the last
// piece's key, else the first keyed other. A change with an after text that `before` does not end
// with is passed over.
const Change* findChange(const CountedReading& number, const std::string& soundClass, std::string_view before) {
    const auto changes = tables().changes.find(soundClass);
    if (changes == tables().changes.end()) return nullptr;
    const Change *byLastPart = nullptr, *byNoOther = nullptr;
    for (const Change& change : changes->second) {
        if (!change.after.empty() && !before.ends_with(change.after)) continue;
        // Comparing optionals: a number with no value, as with 何, never matches a whole-value
        // change.
        if (change.value) {
            if (number.value == change.value) return &change;
        } else if (change.key == number.key) {
            if (!byLastPart) byLastPart = &change;
        } else if (change.key == kOtherNumbers && !byNoOther) {
            byNoOther = &change;
        }
    }
    return byLastPart ? byLastPart : byNoOther;
}

}  // namespace

const std::string& DigitReading(std::string_view key) {
    static const std::string none;
    const auto found = tables().digits.find(std::string(key));
    return found == tables().digits.end() ? none : found->second;
}

const Counter* FindCounter(std::string_view written) {
    const auto found = tables().counters.find(std::string(written));
    return found == tables().counters.end() ? nullptr : &found->second;
}

size_t LongestCounter() { return tables().longestCounter; }

std::optional<CountedReading> Count(const CountedReading& number, const Counter& counter, std::string_view before,
                                    std::string_view key) {
    // The result always carries no value, whatever the number's was.
    CountedReading counted{number.text(), counter.reading + counter.after, std::string(key), {}};
    const Change* change = findChange(number, counter.soundClass, before);
    if (!change) return counted;
    // A ✕ in the last-part field means the counter does not take this number.
    if (change->lastPart == kNotCounted) return std::nullopt;
    // A whole-value change applies to the number's full text, so a replacement there stands for
    // the whole number. A keyed change keeps the head and rewrites only the last piece: with っ, いち
    // becomes いっ.
    if (change->value)
        counted.head = changedPart(change->lastPart, number.text());
    else
        counted.head = number.head + changedPart(change->lastPart, number.last);
    counted.last = changedCounter(change->counter, counter.reading) + counter.after;
    return counted;
}

}  // namespace moxelu::kanji
