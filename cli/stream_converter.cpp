#include "stream_converter.h"

#include <algorithm>
#include <cstring>

#include "convert_input.h"
#include "kana_filter.h"
#include "kana_tables.h"
#include "reading.h"
#include "romaji_utf8.h"
#include "text_codec.h"

namespace moxelu::cli {

namespace {

constexpr unsigned char kSpace = 0x20, kFullWidthSpaceByte = 0xA1;
constexpr unsigned char kHiraganaRow = 0xA4, kKatakanaRow = 0xA5;

// How far before a block's end its cut is looked for.
constexpr size_t kCutSearch = 4096;
// The least UTF-8 decoded at a time, so that a piece always holds a character.
constexpr size_t kLeastSlice = 64;

// Stand-ins for the character before a cut, by the line state after it:
// any letter in mid-line, or the line break it ends.
constexpr std::string_view kMidLine = "x", kAfterCr = "\r", kAfterCrLf = "\r\n";

bool isLead(unsigned char b) { return b >= 0x80; }

bool isKanaRow(unsigned char b) { return b == kHiraganaRow || b == kKatakanaRow; }

// The character start at `from` or the one before it. Bytes before a byte
// below 0x80 start a character; from there on, a run of bytes from 0x80 up
// is all two-byte characters.
size_t charStartAtOrBefore(std::string_view t, size_t from) {
    const auto* b = reinterpret_cast<const unsigned char*>(t.data());
    size_t q = from;
    while (q >= 8) {
        uint64_t word;
        std::memcpy(&word, b + q - 8, 8);
        if ((word & 0x8080808080808080) != 0x8080808080808080) break;
        q -= 8;
    }
    while (q > 0 && isLead(b[q - 1])) --q;
    return (from - q) % 2 == 0 ? from : from - 1;
}

// Removes the first `count` CRs of text from `from` on, moving the stretches
// between them rather than byte by byte.
void dropCrs(std::string& text, size_t from, size_t count) {
    if (count == 0) return;
    char* const begin = text.data();
    const char* const end = begin + text.size();
    char* out = begin + from;
    const char* in = out;
    for (; count > 0; --count) {
        const auto* cr = static_cast<const char*>(std::memchr(in, '\r', static_cast<size_t>(end - in)));
        if (!cr) break;
        std::memmove(out, in, static_cast<size_t>(cr - in));
        out += cr - in;
        in = cr + 1;
    }
    std::memmove(out, in, static_cast<size_t>(end - in));
    text.resize(static_cast<size_t>(out - begin) + static_cast<size_t>(end - in));
}

}  // namespace

void BuildKanaTablesOnce() {
    static const bool built = (BuildKanaTables(), true);
    (void)built;
}

StreamConverter::StreamConverter(Mode mode, Encoding encoding, BlockSink sink, StreamSettings settings)
    : mode_(mode),
      encoding_(encoding),
      sink_(std::move(sink)),
      settings_(settings),
      // The strip flow keeps line breaks as they are, whatever the CRs: it
      // need not wait to learn of one.
      crKnown_(encoding == Encoding::Gbk || settings.cr != CrInText::Unknown || mode == Mode::Strip),
      // Sound UTF-8 needs no check on the way in, and romaji no decoding of
      // the characters it passes through.
      keepsUtf8_(encoding == Encoding::Utf8 && mode == Mode::Romaji && settings.checked &&
                 RomajiKeepsUtf8(settings.codec)),
      // That way adds the CRs on the way in and drops them on the way out.
      crsOnTheWay_(keepsUtf8_ && settings.cr == CrInText::None) {
    settings_.block = std::max<size_t>(settings_.block, 1);
    // Code page 936 text keeps its line breaks as they are; a UTF-8 text
    // without a CR has one added to every LF.
    addedCrsTo_ = encoding == Encoding::Utf8 && settings.cr == CrInText::None && !crsOnTheWay_ ? SIZE_MAX : 0;
    // A line break comes out as it goes in, added CRs dropped; those added
    // on the way in go only on the way out.
    lineBreakToDrop_ = settings.lineBreakBefore + (crsOnTheWay_ && settings.lineBreakBefore > 0 ? 1 : 0);
    byteOrderMarkOpen_ = settings.lineBreakBefore == 0;
    if (mode_ != Mode::Strip) BuildKanaTablesOnce();
}

StreamConverter::StreamConverter(Mode mode, Encoding encoding, std::string& output, StreamSettings settings)
    : StreamConverter(mode, encoding, [](std::string_view) {}, settings) {
    output_ = &output;
}

StreamConverter::~StreamConverter() { sink_({}); }

std::expected<void, std::string> StreamConverter::fail(std::string message) {
    error_ = std::move(message);
    sink_({});  // the sink is done with the blocks, which go with this converter
    return std::unexpected(error_);
}

std::expected<void, std::string> StreamConverter::push(std::string_view piece) {
    if (!error_.empty()) return std::unexpected(error_);
    if (auto zero = settings_.checked ? std::nullopt : ZeroByteError(piece, offset_)) return fail(*zero);
    offset_ += piece.size();
    if (!crKnown_) {
        held_.append(piece);
        if (std::memchr(piece.data(), '\r', piece.size())) {
            crKnown_ = true;  // a CR: no LF is a line break
        } else if (held_.size() >= settings_.lookAhead) {
            crKnown_ = true;
            addedCrsTo_ = SIZE_MAX;  // up to the first CR, should one come
        } else {
            return {};
        }
        const std::string ahead = std::move(held_);
        held_.clear();
        return feed(ahead, false);
    }
    return feed(piece, false);
}

std::expected<void, std::string> StreamConverter::finish() {
    if (!error_.empty()) return std::unexpected(error_);
    if (!crKnown_) {
        crKnown_ = true;
        if (held_.find('\r') == std::string::npos) addedCrsTo_ = SIZE_MAX;
        const std::string ahead = std::move(held_);
        held_.clear();
        if (auto fed = feed(ahead, true); !fed) return fed;
    } else if (auto fed = feed({}, true); !fed) {
        return fed;
    }
    convertBlocks(true);
    sink_({});
    return {};
}

std::expected<void, std::string> StreamConverter::feed(std::string_view piece, bool atEnd) {
    if (encoding_ == Encoding::Gbk) {
        while (!piece.empty()) {
            const size_t take = std::min(piece.size(), settings_.block);
            addText(piece.substr(0, take));
            piece.remove_prefix(take);
            convertBlocks(false);
        }
        return {};
    }
    // A byte order mark is dropped at the very start only.
    if (byteOrderMarkOpen_) {
        const size_t take = std::min(piece.size(), kByteOrderMark.size() - held_.size());
        held_.append(piece.substr(0, take));
        piece.remove_prefix(take);
        if (held_.size() < kByteOrderMark.size() && !atEnd) return {};
        byteOrderMarkOpen_ = false;
        if (held_ == kByteOrderMark) {
            held_.clear();
            decodedTo_ += kByteOrderMark.size();
        }
    }
    // A sequence that the last piece ended within is finished first.
    if (!held_.empty()) {
        const size_t take = std::min<size_t>(piece.size(), 4);
        const std::string joint = held_ + std::string(piece.substr(0, take));
        const size_t heldBefore = held_.size();
        held_.clear();
        decoded_.clear();
        const auto r = decodeInto(joint, atEnd && take == piece.size(), decoded_);
        if (r.error)
            return fail(Utf8ErrorMessage(decodedTo_ + r.error->offset, r.error->reason));
        decodedTo_ += r.used;
        addText(decoded_);
        if (r.used >= heldBefore) {
            piece.remove_prefix(r.used - heldBefore);
        } else {
            held_ = joint.substr(r.used);
            piece.remove_prefix(take);
        }
    }
    if (auto decoded = decode(piece, atEnd); !decoded) return decoded;
    convertBlocks(false);
    return {};
}

std::expected<void, std::string> StreamConverter::decode(std::string_view utf8, bool atEnd) {
    const size_t slice = std::max(settings_.block, kLeastSlice);
    while (!utf8.empty()) {
        const std::string_view part = utf8.substr(0, slice);
        const bool last = part.size() == utf8.size();
        // Text whose LFs get no CR goes straight where it is converted from.
        const bool asItIs = addedCrsTo_ <= textAt_ + text_.size();
        decoded_.clear();
        const auto r = decodeInto(part, atEnd && last, asItIs ? text_ : decoded_);
        if (r.error)
            return fail(Utf8ErrorMessage(decodedTo_ + r.error->offset, r.error->reason));
        decodedTo_ += r.used;
        utf8.remove_prefix(r.used);
        if (!asItIs) addText(decoded_);
        if (r.used < part.size() && last) {
            held_.assign(utf8);  // the start of a sequence that the next piece finishes
            break;
        }
        convertBlocks(false);
    }
    return {};
}

Utf8Decoded StreamConverter::decodeInto(std::string_view utf8, bool atEnd, std::string& text) {
    if (keepsUtf8_) return DecodeForRomaji(utf8, atEnd, settings_.codec, text, kept_, crsOnTheWay_);
    return DecodeUtf8(utf8, atEnd, mode_ != Mode::Strip, settings_.codec, text, kept_);
}

// Appends code page 936 text; in a UTF-8 text taken as one without CR, each
// LF gets a CR before it, up to the first CR of its own.
void StreamConverter::addText(std::string_view text) {
    const size_t streamAt = textAt_ + text_.size();
    if (addedCrsTo_ <= streamAt) {
        text_.append(text);
        return;
    }
    size_t end = text.size();
    if (const size_t cr = text.find('\r'); cr != std::string_view::npos) {
        end = cr;
        addedCrsTo_ = streamAt + cr + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(cr), '\n'));
    }
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(end), '\n'));
    text_.reserve(text_.size() + text.size() + lines);
    for (size_t at = 0; at < end;) {
        size_t lf = text.find('\n', at);
        if (lf == std::string_view::npos || lf >= end) lf = end;
        text_.append(text.substr(at, lf - at));
        if (lf < end) text_.append("\r\n");
        at = lf + 1;
    }
    text_.append(text.substr(end));
}

Text StreamConverter::convertText(const Text& text) const {
    switch (mode_) {
        case Mode::Romaji: return ConvertToRomaji(text);
        case Mode::Homophones: return ConvertToHomophones(text);
        case Mode::Strip: return StripToKana(text);
        case Mode::Furigana: return text;  // the readings are all it adds, made before this
    }
    return text;
}

// Whether the reading conversion takes two kana together as one syllable.
bool StreamConverter::pairsAcross(std::string_view before, std::string_view after) {
    const uint32_t key = static_cast<unsigned char>(before[0]) << 24 | static_cast<unsigned char>(before[1]) << 16 |
                         static_cast<unsigned char>(after[0]) << 8 | static_cast<unsigned char>(after[1]);
    if (auto found = pairs_.find(key); found != pairs_.end()) return found->second;
    const std::string x(kMidLine);
    const Text apart = convertText(x + std::string(before)) + convertText(x + std::string(after)).substr(x.size());
    const bool pair = convertText(x + std::string(before) + std::string(after)) != apart;
    pairs_.emplace(key, pair);
    return pair;
}

// Where to cut text_, at `from` or after, or 0 for nowhere yet; standIn
// then says what stands for the character before the cut.
size_t StreamConverter::findCut(size_t from, std::string_view& standIn) {
    const std::string_view t = text_;
    const auto* b = reinterpret_cast<const unsigned char*>(t.data());
    if (mode_ == Mode::Strip) {  // any character start: the strip flow goes character by character
        standIn = {};
        return charStartAtOrBefore(t, t.size());
    }
    size_t p = charStartAtOrBefore(t, from);
    bool knowBefore = false, crBefore = false;  // about the character before the one before the cut
    for (size_t before = p; before < t.size();) {
        const size_t at = before + (isLead(b[before]) ? 2 : 1);
        if (at >= t.size() || at + (isLead(b[at]) ? 2 : 1) > t.size()) return 0;
        const bool oneByte = at - before == 1;
        const unsigned char c = b[before];
        bool good = true;
        standIn = kMidLine;
        if (oneByte) {
            if (c == kSpace) good = false;
            else if (c == '\r') standIn = kAfterCr;
            else if (c == '\n') good = knowBefore, standIn = crBefore ? kAfterCrLf : kMidLine;
        } else if (c == kFullWidthSpaceByte && b[before + 1] == kFullWidthSpaceByte) {
            good = false;
        } else if (isKanaRow(c) && isKanaRow(b[at])) {
            good = !pairsAcross(t.substr(before, 2), t.substr(at, 2));
        }
        if (good) return at;
        knowBefore = true;
        crBefore = oneByte && c == '\r';
        before = at;
    }
    return 0;
}

void StreamConverter::convertBlocks(bool atEnd) {
    while (text_.size() >= settings_.block) {
        std::string_view standIn;
        const size_t from = text_.size() > kCutSearch ? text_.size() - kCutSearch : 0;
        const size_t cut = findCut(from, standIn);
        if (cut == 0) break;  // no cut yet: more text comes into this block
        convertBlock(cut, standIn);
    }
    if (atEnd) convertBlock(text_.size(), {});
}

// Converts text_ up to `end` and hands its output to the sink, or adds it
// to the output wanted whole.
void StreamConverter::convertBlock(size_t end, std::string_view nextStandIn) {
    // The CRs added to LFs come out too, in order, and go.
    const size_t addedEnd = addedCrsTo_ > textAt_ ? std::min(addedCrsTo_ - textAt_, end) : 0;
    const auto addedCrs =
        static_cast<size_t>(std::count(text_.begin(), text_.begin() + static_cast<ptrdiff_t>(addedEnd), '\r'));
    if (standIn_.empty() && end == text_.size()) {
        blockInput_.swap(text_);  // all of the text converts as it stands
        text_.clear();
    } else {
        blockInput_.assign(standIn_);
        blockInput_.append(text_, 0, end);
        text_.erase(0, end);
    }
    textAt_ += end;
    Text& converted = converted_[turn_];
    converted = convertText(blockInput_);
    // The stand-in comes out as it went in: a letter or a line break.
    const size_t standInLength = standIn_.size();
    dropCrs(converted, standInLength, addedCrs);
    std::string_view out = std::string_view(converted).substr(standInLength);
    const size_t lineBreak = std::min(lineBreakToDrop_, out.size());
    out.remove_prefix(lineBreak);
    lineBreakToDrop_ -= lineBreak;
    if (encoding_ == Encoding::Utf8) {
        std::string& encoded = output_ ? *output_ : encoded_[turn_];
        if (!output_) encoded.clear();
        if (keepsUtf8_) EncodeFromRomaji(out, kept_, keptAt_, settings_.codec, encoded, crsOnTheWay_);
        else EncodeCp936(out, kept_, keptAt_, settings_.codec, encoded);
        out = encoded;
        if (keptAt_ >= (size_t{1} << 16) && keptAt_ * 2 >= kept_.size()) {
            kept_.erase(0, keptAt_);
            keptAt_ = 0;
        }
    } else if (output_) {
        output_->append(out);
    }
    if (!output_ && !out.empty()) {
        sink_(out);
        turn_ ^= 1;
    }
    standIn_.assign(nextStandIn);
}

}  // namespace moxelu::cli
