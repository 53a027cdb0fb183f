// The converter's work on a stream: input pieces of any size go in, in
// either encoding, and the output comes out a block at a time, the same
// bytes as converting the whole text at once would give.
//
// The code page 936 text is converted a block at a time, each cut where no
// contracted syllable spans the cut and the character before it is no
// space, so that neither the trim at the text's ends nor a syllable sees the
// cut; each block after the first is converted behind a stand-in for that
// character (a letter, or the line break it ends), whose output is dropped.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <unordered_map>

#include "codec_path.h"
#include "text_codec.h"
#include "options.h"
#include "text.h"

namespace moxelu::cli {

// Whether a UTF-8 text holds a CR. One that holds none has its LFs taken as
// line breaks of the window's kind (CR LF); in one that holds a CR, a lone
// LF is no line break.
enum class CrInText { Unknown, None, Some };

struct StreamSettings {
    // Code page 936 bytes converted at a time.
    size_t block = size_t{1} << 20;
    // While it is unknown whether the text holds a CR, the UTF-8 held back
    // to find out; when that much has come without one, the text is taken
    // as one without, up to its first CR, if any, from where on a lone LF
    // is no line break.
    size_t lookAhead = size_t{4} << 20;
    CrInText cr = CrInText::Unknown;
    CodecPath codec = BestCodecPath();
    // The input starts with this many bytes of a line break (LF, or CR LF)
    // that ends a text converted apart: its start is then no start of the
    // whole text, and the line break's own output is dropped.
    size_t lineBreakBefore = 0;
    // The input was checked whole before: it holds no zero byte to look for,
    // and is sound UTF-8.
    bool checked = false;
};

// Builds the kana tables that the reading conversion reads, the first time
// it is called on any thread; a call on another thread meanwhile waits.
void BuildKanaTablesOnce();

class StreamConverter {
public:
    StreamConverter(Mode mode, Encoding encoding, BlockSink sink, StreamSettings settings = {});
    // The output appended to `output` rather than handed on a block at a
    // time: for input wanted whole, with no copy made of each block.
    StreamConverter(Mode mode, Encoding encoding, std::string& output, StreamSettings settings = {});
    StreamConverter(const StreamConverter&) = delete;
    StreamConverter& operator=(const StreamConverter&) = delete;
    // Hands the sink an empty block, so that it is done with the blocks,
    // whose buffers go with the converter, however the input ended.
    ~StreamConverter();

    // Takes the next piece of input. The error says what is wrong with the
    // input; what went to the sink before it stays, and nothing more goes.
    std::expected<void, std::string> push(std::string_view piece);
    // Ends the input: the rest goes to the sink, an empty block last.
    std::expected<void, std::string> finish();

private:
    struct Cut {
        size_t at;
        std::string_view standIn;  // for the character before the cut
    };

    std::expected<void, std::string> feed(std::string_view piece, bool atEnd);
    std::expected<void, std::string> decode(std::string_view utf8, bool atEnd);
    Utf8Decoded decodeInto(std::string_view utf8, bool atEnd, std::string& text);
    std::expected<void, std::string> fail(std::string message);
    void addText(std::string_view text);
    void convertBlocks(bool atEnd);
    size_t findCut(size_t from, std::string_view& standIn);
    bool pairsAcross(std::string_view before, std::string_view after);
    void convertBlock(size_t end, std::string_view nextStandIn);
    Text convertText(const Text& text) const;

    Mode mode_;
    Encoding encoding_;
    BlockSink sink_;
    std::string* output_ = nullptr;  // where the output goes if not to the sink
    StreamSettings settings_;
    std::string error_;            // once input was bad
    size_t offset_ = 0;            // input bytes pushed so far
    size_t decodedTo_ = 0;         // input bytes decoded so far
    std::string held_;             // UTF-8 not yet decoded
    bool byteOrderMarkOpen_ = true;
    bool crKnown_;
    bool keepsUtf8_;               // romaji over sound UTF-8: see romaji_utf8.h
    bool crsOnTheWay_;             // that, LFs given their CRs by its way in, which its way out drops
    std::string decoded_;          // a piece's code page 936 before its line breaks are seen to
    std::string text_;             // code page 936 not yet converted, from a cut on
    size_t textAt_ = 0;            // where text_ begins in the code page 936 stream
    size_t addedCrsTo_ = 0;        // the CRs before this point in that stream were added to LFs
    std::string kept_;             // characters the placeholders stand for
    size_t keptAt_ = 0;            // the next one's place in kept_
    std::string standIn_;          // goes before the next block
    size_t lineBreakToDrop_;       // output bytes of the line break the input starts with
    std::string blockInput_;
    Text converted_[2];            // blocks go to each in turn, so that the last one stays readable
    std::string encoded_[2];
    int turn_ = 0;
    std::unordered_map<uint32_t, bool> pairs_;  // pairsAcross, by the two characters
};

}  // namespace moxelu::cli
