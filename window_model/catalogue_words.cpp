/*
 * Looks texts up in a sorted table by context and English source, picks the plural form and puts
 * the count in. A text without an entry comes back in English.
 */
#include "catalogue_words.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace quillon {

CatalogueWords::CatalogueWords(std::string_view language)
    : catalogue_(CatalogueOf(language == "de" ? "de" : "en")), german_(language == "de") {}

namespace {

void ReplaceAll(std::string& text, std::string_view what, const std::string& with) {
    // The search goes on behind the text put in, so that text is not searched itself.
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

bool Before(const CatalogueEntry& entry, const char* context, const char* source) {
    const int byContext = std::strcmp(entry.context, context);
    return byContext < 0 || (byContext == 0 && std::strcmp(entry.source, source) < 0);
}

}  // namespace

std::string CatalogueWords::translate(const char* context, const char* source, const char*,
                                      int n) const {
    const CatalogueEntry* end = catalogue_.entries + catalogue_.size;
    // The key is in the capture, so the 0 is a mere filler. The search needs the entries in the
    // order Before tests.
    const CatalogueEntry* found = std::lower_bound(
        catalogue_.entries, end, 0, [context, source](const CatalogueEntry& entry, int) {
            return Before(entry, context, source);
        });
    std::string text;
    if (found != end && std::strcmp(found->context, context) == 0 &&
        std::strcmp(found->source, source) == 0) {
        // English and German alike: one form for one, the other for the rest.
        text = n != 1 && found->plural ? found->plural : found->form;
    } else {
        // English needs no entry but for the texts that count.
        if (german_ || n >= 0) ++misses_;
        text = source;
    }
    if (n >= 0) {
        ReplaceAll(text, "%Ln", Number(n));
        ReplaceAll(text, "%n", std::to_string(n));
    }
    return text;
}

std::string CatalogueWords::Number(std::int64_t value) const {
    // Thousands grouped as the language does: "40,000", "40.000".
    std::string digits = std::to_string(value < 0 ? -value : value);
    // From the right: 1234567 becomes "1234,567", then "1,234,567".
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, 1, german_ ? '.' : ',');
    }
    return value < 0 ? "-" + digits : digits;
}

}  // namespace quillon
