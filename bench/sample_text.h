#pragma once

#include <cstddef>

#include "text.h"

// Kana-rich code page 936 text of exactly `size` bytes: mostly hiragana and
// katakana with contracted syllables and small tsu, some kanji, punctuation,
// ASCII and CR LF line breaks, drawn from a fixed seed.
moxelu::Text SampleText(size_t size);
