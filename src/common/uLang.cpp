#include "uLang.h"

#include <cstring>

namespace tavlo {

QString LangText(const char* section, int key) {
    for (const TLangEntry& e : LangEntries())
        if (e.Key == key && std::strcmp(e.Section, section) == 0)
            return QString::fromUtf8(e.Default);
    return {};
}

} // namespace tavlo
