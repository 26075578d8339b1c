// A compact JSON writer for the tool's output: keys in the order given, floats in their
// shortest form that reads back to the same value.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavlo::cli {

class TJsonWriter {
public:
    const std::string& str() const { return m_out; }
    void clear() {
        m_out.clear();
        m_needComma = false;
    }

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }

    TJsonWriter& key(std::string_view k) {
        separate();
        string(k);
        m_out += ':';
        m_needComma = false;
        return *this;
    }

    void value(int64_t v) {
        separate();
        m_out += std::to_string(v);
    }
    void value(uint64_t v) {
        separate();
        m_out += std::to_string(v);
    }
    void value(int32_t v) { value(static_cast<int64_t>(v)); }
    void value(uint32_t v) { value(static_cast<uint64_t>(v)); }
    void value(uint8_t v) { value(static_cast<uint64_t>(v)); }
    void value(bool v) {
        separate();
        m_out += v ? "true" : "false";
    }
    // JSON has no NaN or infinity; they are written as the strings "NaN", "Infinity" and
    // "-Infinity".
    void value(float v) { number(v); }
    void value(double v) { number(v); }
    void value(std::string_view s) {
        separate();
        string(s);
    }
    void value(const char* s) { value(std::string_view(s)); }
    void null() {
        separate();
        m_out += "null";
    }

    // Raw bytes that may not be UTF-8 (short strings from files): valid UTF-8 is kept, any
    // other byte is taken as Latin-1.
    void bytes(std::string_view raw);

private:
    template <class F>
    void number(F v) {
        separate();
        if (std::isnan(v)) {
            m_out += "\"NaN\"";
            return;
        }
        if (std::isinf(v)) {
            m_out += v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
            return;
        }
        char buf[64];
        const auto res = std::to_chars(buf, buf + sizeof buf, v);
        m_out.append(buf, res.ptr);
    }
    void open(char c) {
        separate();
        m_out += c;
        m_needComma = false;
    }
    void close(char c) {
        m_out += c;
        m_needComma = true;
    }
    void separate() {
        if (m_needComma) m_out += ',';
        m_needComma = true;
    }
    void string(std::string_view s);

    std::string m_out;
    bool m_needComma = false;
};

} // namespace tavlo::cli
