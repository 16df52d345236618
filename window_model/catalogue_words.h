#pragma once

// The window model's words from a catalogue made of the translations when
// the program is built (cmake/ts_catalogue.py): the Win32 window's language,
// with the same sentences the Qt window reads through its translator.

#include <cstddef>
#include <string_view>

#include "message_words.h"

namespace quillon {

struct CatalogueEntry {
    const char* context;
    const char* source;
    const char* form;    // the text, or the form for one
    const char* plural;  // the form for any other count; null when the text counts nothing
};

struct Catalogue {
    const CatalogueEntry* entries = nullptr;  // sorted by context, then source
    std::size_t size = 0;
};

// The catalogue of a language ("de"; "en" holds only the English forms of
// the texts that count something); an empty one for any other.
Catalogue CatalogueOf(std::string_view language);

class CatalogueWords : public Words {
public:
    // language: "en" or "de" (anything else is taken as English).
    explicit CatalogueWords(std::string_view language);

    std::string translate(const char* context, const char* source,
                          const char* disambiguation = nullptr, int n = -1) const override;
    std::string Number(std::int64_t value) const override;

    // How many texts were asked for that the catalogue does not hold (and
    // were said in English): none, for German, when it is complete.
    int Misses() const { return misses_; }

private:
    Catalogue catalogue_;
    bool german_ = false;
    mutable int misses_ = 0;
};

}  // namespace quillon
