// The converter's work on input already read: check, decode, convert, encode.
#pragma once

#include <expected>
#include <string>

#include "options.h"
#include "text.h"

namespace moxelu::cli {

// Converts the whole input, handing the output bytes to `sink` a block at a
// time, as the conversion's own blocks come (an empty one last), or returns a
// message saying what is wrong with the input. Nothing reaches the sink
// unless all of the input is sound.
std::expected<void, std::string> ConvertInput(std::string input, Mode mode, Encoding encoding, const BlockSink& sink);

// Code page 936 input as ConvertInput takes it, from bytes held elsewhere.
std::expected<void, std::string> ConvertGbk(std::string_view input, Mode mode, const BlockSink& sink);

// The same, with the output gathered whole.
std::expected<std::string, std::string> ConvertInput(std::string input, Mode mode, Encoding encoding);

}  // namespace moxelu::cli
