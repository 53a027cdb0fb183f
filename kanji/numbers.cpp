/*
 * Reads a written number into pieces that a following counter can change. ReadNumber maps each
 * character to a Token, checks comma grouping and that digits are not mixed, and rewrites a number
 * of digits alone as digit groups split by 万 億 兆. It then splits the tokens at each large unit,
 * parses each group with parseGroup, reads it with readGroup and joins it to its large unit
 * through Count, since 十 百 千 万 億 兆 are counters with sound changes of their own. append keeps only
 * the last spoken piece and its key open.
 */
#include "numbers.h"

#include <array>
#include <vector>

#include "utf8_chars.h"

namespace moxelu::kanji {

namespace {

constexpr std::u32string_view kKanjiDigits = U"〇一二三四五六七八九";
constexpr uint64_t kLargest = 9'999'9999'9999'9999;  // 9999兆9999億9999万9999

// A character of a number: a digit, 十 百 千 (small units), 万 億 兆 (large
// units, in powers of ten thousand) or 何.
struct Token {
    enum Kind { Digit, SmallUnit, LargeUnit, Nan } kind;
    int value;  // the digit; 1, 2, 3 for 十 百 千; 1, 2, 3 for 万 億 兆
    bool arabic;
};

std::optional<Token> tokenOf(char32_t c) {
    if (c >= U'0' && c <= U'9') return Token{Token::Digit, static_cast<int>(c - U'0'), true};
    if (c >= U'０' && c <= U'９') return Token{Token::Digit, static_cast<int>(c - U'０'), true};
    if (const size_t at = kKanjiDigits.find(c); at != std::u32string_view::npos)
        return Token{Token::Digit, static_cast<int>(at), false};
    switch (c) {
        case U'零': return Token{Token::Digit, 0, false};
        case U'十': return Token{Token::SmallUnit, 1, false};
        case U'百': return Token{Token::SmallUnit, 2, false};
        case U'千': return Token{Token::SmallUnit, 3, false};
        case U'万': return Token{Token::LargeUnit, 1, false};
        case U'億': return Token{Token::LargeUnit, 2, false};
        case U'兆': return Token{Token::LargeUnit, 3, false};
        case U'何': return Token{Token::Nan, 0, false};
        default: return std::nullopt;
    }
}

// Four digits below a large unit: thousands, hundreds, tens, ones. A one
// before 千 is said only where it is written in kanji, or where the digits
// 1000 stand before a large unit (1000万 いっせんまん, but 1200万
// せんにひゃくまん); before 百 and 十 never.
struct Group {
    std::array<int, 4> digits{};  // -1 for 何
    bool saidThousand = false;
};

// Fills group from the tokens between two large units, or returns false when they form no group;
// beforeLargeUnit is whether a large unit follows them.
bool parseGroup(const std::vector<Token>& tokens, bool beforeLargeUnit, Group& group) {
    bool units = false;
    for (const Token& t : tokens) units |= t.kind == Token::SmallUnit;
    if (!units) {
        // Written digit by digit: 1999, 二〇一九.
        if (tokens.size() > 4) return false;
        bool zero = false;
        for (const Token& t : tokens) zero |= t.kind == Token::Digit && t.value == 0;
        if (tokens.size() > 1 && !tokens[0].arabic && !zero) return false;  // 二三万: two or three
        // 何 alone takes the ones place; -1 marks it for readGroup and for the value, which counts
        // it as 0.
        if (tokens.size() == 1 && tokens[0].kind == Token::Nan) {
            group.digits[3] = -1;
            return true;
        }
        for (size_t i = 0; i < tokens.size(); ++i) {
            if (tokens[i].kind != Token::Digit || tokens[i].arabic != tokens[0].arabic) return false;
            // Digits are right-aligned, so 12 gives {0,0,1,2}.
            group.digits[4 - tokens.size() + i] = tokens[i].value;
        }
        // Only the exact group 1000 before a large unit says its one; 1000 with nothing after
        // reads as 千 alone, せん.
        group.saidThousand = beforeLargeUnit && group.digits == std::array<int, 4>{1, 0, 0, 0};
        return true;
    }
    // Written with units: (digit? 千)? (digit? 百)? (digit? 十)? digit?
    int lastUnit = 4;
    // lastUnit starts above 千 (3), so units must strictly fall: in 十十 the second 十 is not below
    // the first and fails, as does 百千.
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        const bool digitFirst = t.kind == Token::Digit || t.kind == Token::Nan;
        // A nonzero digit or 何 right before a unit is that place's digit; 〇百 falls through to the
        // final else and fails.
        if (digitFirst && (t.kind == Token::Nan || t.value != 0) && i + 1 < tokens.size() &&
            tokens[i + 1].kind == Token::SmallUnit) {
            const int unit = tokens[i + 1].value;
            if (unit >= lastUnit) return false;
            group.digits[3 - unit] = t.kind == Token::Nan ? -1 : t.value;
            if (unit == 3 && t.value == 1) group.saidThousand = true;
            lastUnit = unit;
            ++i;
        } else if (t.kind == Token::SmallUnit) {
            if (t.value >= lastUnit) return false;
            // A unit with no digit before it stands for an unsaid one in that place: 十 alone is
            // 10.
            group.digits[3 - t.value] = 1;
            lastUnit = t.value;
        } else if (t.kind == Token::Digit && t.value != 0 && i + 1 == tokens.size()) {
            group.digits[3] = t.value;
        } else {
            return false;
        }
    }
    return true;
}

// The counters table must hold each unit passed here, since the found counter is used directly.
const Counter& unitCounter(std::string_view written) { return *FindCounter(written); }

void append(CountedReading& to, const CountedReading& piece) {
    // An empty piece, as from a group of zeros, adds nothing and leaves the previous piece's key
    // in place.
    if (piece.last.empty()) return;
    // Everything read so far moves into head, so only the new piece's last part stays open to a
    // counter's change.
    to.head = to.text() + piece.head;
    to.last = piece.last;
    to.key = piece.key;
}

CountedReading digitPiece(int digit) {
    const std::string key = digit < 0 ? "何" : std::to_string(digit);
    return {"", DigitReading(key), key, {}};
}

CountedReading readGroup(const Group& group) {
    static constexpr std::string_view kUnits[] = {"千", "百", "十"};
    static constexpr std::string_view kKeys[] = {"1000", "100", "10"};
    CountedReading read;
    for (int place = 0; place < 3; ++place) {
        const int digit = group.digits[place];
        if (digit == 0) continue;
        // A 1 before 百 or 十 goes unsaid, so Count gets an empty number and gives the unit's
        // reading alone. A 3 is said, and Count may change the pair, as in さんびゃく.
        const bool said = digit != 1 || (place == 0 && group.saidThousand);
        append(read, *Count(said ? digitPiece(digit) : CountedReading{}, unitCounter(kUnits[place]), "", kKeys[place]));
    }
    // The ones digit becomes the last piece: in 二千十九 it is 九, with key 9.
    if (group.digits[3] != 0) append(read, digitPiece(group.digits[3]));
    return read;
}

}  // namespace

bool IsNumberCharacter(char32_t c) { return c == U',' || tokenOf(c).has_value(); }

bool HoldsCountedDigits(std::string_view text) {
    constexpr std::string_view kTsu = "つ";
    size_t length;
    for (size_t at = text.find(kTsu); at != std::string_view::npos; at = text.find(kTsu, at + 1))
        if (at > 0 && IsDigit(DecodeAt(text, LastCharStart(text, at), length))) return true;
    return false;
}

std::optional<CountedReading> ReadNumber(std::string_view written) {
    // Digits with "," between groups of three: 1,000 and 12,345,678.
    std::vector<Token> tokens;
    // Counts ASCII or full-width digits since the last comma or other token.
    size_t groupDigits = 0;
    bool commas = false;
    for (size_t at = 0, length; at < written.size(); at += length) {
        const char32_t c = DecodeAt(written, at, length);
        if (c == U',') {
            // A comma needs one to three digits before the first comma and exactly three before
            // each later one.
            if (groupDigits == 0 || (commas ? groupDigits != 3 : groupDigits > 3)) return std::nullopt;
            commas = true, groupDigits = 0;
            continue;
        }
        const std::optional<Token> token = tokenOf(c);
        if (!token) return std::nullopt;
        if (token->kind == Token::Digit && token->arabic) {
            ++groupDigits;
        } else {
            // A kanji or unit ends a comma group, so 1,000万 passes and 1,00万 fails.
            if (commas && groupDigits != 3) return std::nullopt;
            commas = false, groupDigits = 0;
        }
        // 何 may only come first, as in 何百.
        if (token->kind == Token::Nan && !tokens.empty()) return std::nullopt;
        tokens.push_back(*token);
    }
    // Closes the last comma group, so 1,00 fails here.
    if (tokens.empty() || (commas && groupDigits != 3)) return std::nullopt;
    // Digits are all ASCII and full-width, or all kanji: 三百1 is no number.
    bool arabic = false, kanji = false;
    for (const Token& t : tokens) {
        arabic |= t.kind == Token::Digit && t.arabic;
        kanji |= t.kind == Token::Digit && !t.arabic;
    }
    if (arabic && kanji) return std::nullopt;

    // A number of digits alone is read by its value. In kanji that takes a
    // 〇 (二〇一九): 二三 is "two or three", 一二三四 a count.
    bool digitsAlone = true, zero = false;
    for (const Token& t : tokens) {
        digitsAlone &= t.kind == Token::Digit && t.arabic == tokens[0].arabic;
        zero |= t.kind == Token::Digit && t.value == 0;
    }
    if (digitsAlone && !tokens[0].arabic && tokens.size() > 1 && !zero) return std::nullopt;
    if (digitsAlone) {
        uint64_t value = 0;
        for (const Token& t : tokens) {
            // Checking before multiplying keeps value at most kLargest, so it never wraps.
            if (value > kLargest / 10) return std::nullopt;
            value = value * 10 + static_cast<uint64_t>(t.value);
        }
        if (value > kLargest) return std::nullopt;
        // Zero alone reads as the digit 0 and skips the groups, which reject a group worth zero.
        if (value == 0) return CountedReading{"", DigitReading("0"), "0", 0};
        tokens.clear();
        bool leading = true;
        // Rewrites the value as tokens grouped by 10^12, 10^8, 10^4 and 1: 12345678 becomes
        // 1234万5678, and 10005 becomes 1万0005, since each later group is padded to four digits so
        // its places hold.
        for (uint64_t unit = 1'0000'0000'0000; unit > 0; unit /= 1'0000) {
            const uint64_t group = value / unit % 1'0000;
            // Empty groups are left out, so 100000005 gives 1億5 with no 万 token.
            if (group == 0) continue;
            std::string digits = std::to_string(group);
            if (!leading) digits.insert(0, 4 - digits.size(), '0');
            for (const char d : digits) tokens.push_back({Token::Digit, d - '0', true});
            if (unit > 1) tokens.push_back({Token::LargeUnit, unit == 1'0000 ? 1 : unit == 1'0000'0000 ? 2 : 3, false});
            leading = false;
        }
    }

    static constexpr std::string_view kLargeUnits[] = {"", "万", "億", "兆"};
    CountedReading read;
    uint64_t value = 0;
    bool nan = false;
    // Starts above 兆, so large units must strictly fall: 億万 passes and 万億 fails.
    int lastLargeUnit = 4;
    std::vector<Token> groupTokens;
    // The extra pass at i == tokens.size() reads the last group, with largeUnit 0.
    for (size_t i = 0; i <= tokens.size(); ++i) {
        if (i < tokens.size() && tokens[i].kind != Token::LargeUnit) {
            groupTokens.push_back(tokens[i]);
            continue;
        }
        const int largeUnit = i < tokens.size() ? tokens[i].value : 0;
        if (largeUnit >= lastLargeUnit) return std::nullopt;
        lastLargeUnit = largeUnit;
        Group group;
        const bool written = !groupTokens.empty();
        if (!written) {
            // 万 alone, and nothing after the last large unit.
            if (i < tokens.size() && i != 0) return std::nullopt;
        } else if (!parseGroup(groupTokens, largeUnit > 0, group)) {
            return std::nullopt;
        }
        groupTokens.clear();
        uint64_t groupValue = 0;
        bool groupNan = false;
        for (const int d : group.digits) {
            groupNan |= d < 0;
            groupValue = groupValue * 10 + static_cast<uint64_t>(std::max(d, 0));
        }
        nan |= groupNan;
        if (groupValue == 0 && !groupNan && written) return std::nullopt;  // 〇万, 1万0
        CountedReading piece = readGroup(group);
        if (largeUnit > 0) {
            // For a bare leading 万 the empty group leaves the unit's reading alone, and the value
            // counts it as one.
            piece = *Count(piece, unitCounter(kLargeUnits[largeUnit]), "", kLargeUnits[largeUnit]);
            if (!written) groupValue = 1;
        }
        uint64_t scale = 1;
        for (int k = 0; k < largeUnit; ++k) scale *= 1'0000;
        value += groupValue * scale;
        append(read, piece);
    }
    if (read.last.empty()) return std::nullopt;
    // Any 何 leaves value empty, as the number has no single value.
    if (!nan) read.value = value;
    return read;
}

}  // namespace moxelu::kanji
