// Interface texts by [section] and numeric key, with built-in English defaults.
#pragma once

#include <QString>

#include <vector>

namespace tavlo {

struct TLangEntry {
    const char* Section;
    int Key;
    const char* Default; // UTF-8
};

// The entry table: every text the main program shows, with its English default.
const std::vector<TLangEntry>& LangEntries();

// The text of [section] key in the language chosen at start-up; the English default until a
// language file has been loaded, and for entries the file lacks.
QString LangText(const char* section, int key);

} // namespace tavlo
