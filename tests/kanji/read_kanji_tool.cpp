// Reads standard input and writes it with its kanji read, particles as
// written (--pronounced: as said), or with furigana (--furigana): for
// comparing the library's readings with other readers.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "reader.h"

int main(int argc, char** argv) {
    bool furigana = false, pronounced = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--furigana") {
            furigana = true;
        } else if (arg == "--pronounced") {
            pronounced = true;
        } else {
            std::fprintf(stderr, "usage: read_kanji [--furigana|--pronounced] <text\n");
            return 2;
        }
    }
    if (auto opened = moxelu::kanji::OpenAnalyser(); !opened) {
        std::fprintf(stderr, "read_kanji: %s\n", opened.error().c_str());
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    const moxelu::kanji::ReadSettings settings{nullptr, pronounced};
    std::cout << (furigana ? moxelu::kanji::AddFurigana(text, settings) : moxelu::kanji::ReadKanji(text, settings));
    return 0;
}
