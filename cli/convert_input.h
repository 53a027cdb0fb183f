// The converter's work on input already read: check, decode, convert, encode.
#pragma once

#include <expected>
#include <string>

#include "options.h"

namespace moxelu::cli {

// The output bytes for the whole input, or a message saying what is wrong
// with the input. Nothing is produced unless all of the input is sound.
std::expected<std::string, std::string> ConvertInput(std::string input, Mode mode, Encoding encoding);

}  // namespace moxelu::cli
