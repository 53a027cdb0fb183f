// The reference: the conversion and the strip flow computed literally, as a
// chain of whole-text replacements (235 passes for a conversion, three steps
// for the strip flow). Slow on purpose; the tests and benchmarks compare the
// program's reading conversion and strip flow, along each of their paths,
// against it.
#pragma once

#include "kana_tables.h"

namespace reference {

moxelu::Text LiteralConvertReadings(const moxelu::Text& source, const moxelu::KanaTable& pairReadings,
                                    const moxelu::KanaTable& singleReadings);
moxelu::Text LiteralRomaji(const moxelu::Text& source);
moxelu::Text LiteralHomophones(const moxelu::Text& source);
moxelu::Text LiteralStripFlow(const moxelu::Text& source);

}  // namespace reference
