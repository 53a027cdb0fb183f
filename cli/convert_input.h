// The converter's work on its input: check, decode, convert, encode, with
// the output handed to a sink a block at a time (an empty one last).
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "options.h"
#include "stream_converter.h"
#include "text.h"

namespace moxelu::cli {

// The converter's words for faults in its input, at byte offsets counted
// from the input's start.
std::string ZeroByteMessage(size_t offset);
std::string Utf8ErrorMessage(size_t offset, const std::string& reason);
// The first zero byte of `input`, which starts `offset` bytes into the whole
// input, as the fault it is; nothing where there is none.
std::optional<std::string> ZeroByteError(std::string_view input, size_t offset = 0);

// The error of an input held whole whose conversion met a fault that its
// check had not found: a mapped file rewritten after its check. The caller
// names the input before it.
inline constexpr std::string_view kChangedAfterCheck = "changed while it was read";

// Converts an input held whole, or returns a message saying what is wrong
// with it. Nothing reaches the sink unless all of the input is sound, and an
// input that changes after its check ends with kChangedAfterCheck.
std::expected<void, std::string> ConvertInput(std::string_view input, Mode mode, Encoding encoding,
                                              const BlockSink& sink, CodecPath codec = BestCodecPath());

// The same, with the output gathered whole.
std::expected<std::string, std::string> ConvertInput(std::string_view input, Mode mode, Encoding encoding);

// Code page 936 input held whole, converted straight from where it lies.
std::expected<void, std::string> ConvertGbk(std::string_view input, Mode mode, const BlockSink& sink);

// Reads fd to its end a block at a time, converting as it goes, so that
// memory stays bounded whatever the input's length. Where `checkFirst` (a
// regular file, which can be read twice), all of the input is read and
// checked before any output; otherwise a fault found late leaves the output
// made before it, and the error comes after it. `name` is the input's name
// in messages.
std::expected<void, std::string> ConvertStream(int fd, const std::string& name, bool checkFirst, Mode mode,
                                               Encoding encoding, const BlockSink& sink, StreamSettings settings = {});

// The problem with a UTF-8 or code page 936 input held whole, as the
// converter words it, or nothing; and whether it holds a CR.
std::expected<CrInText, std::string> CheckInput(std::string_view input, Encoding encoding,
                                                CodecPath codec = BestCodecPath());

}  // namespace moxelu::cli
