// gs1.cpp: GS1 element strings, from the two tables every reader of them needs — how many digits
// an application identifier has, and which identifiers have values of a length fixed in advance.
// Both are keyed by the identifier's first two digits, as GS1 publishes them.
#include "gs1.h"

#include <cctype>

namespace jqemu::gs1 {

namespace {

// Turns element strings between three forms: raw bytes, text with identifiers in parentheses, and
// text with them in square brackets. Both parsers build a list of elements and give nullopt for
// the whole input at the first error, or when it is empty. Join writes such a list back to bytes,
// and this separator marks the end of a value whose length the table leaves open.
constexpr BYTE kGroupSeparator = 0x1D;

struct Prefix {
    const char *digits;  // the identifier's first two digits
    // Can exceed the two digits used as key: "31" has 4, so its fixed total of 10 leaves 6
    // characters for the value.
    int aiLength;        // digits of the identifier
    int fixedLength;     // identifier and value together when fixed in advance, else 0
};
const Prefix kPrefixes[] = {
    {"00", 2, 20}, {"01", 2, 16}, {"02", 2, 16}, {"03", 2, 16}, {"04", 2, 18}, {"10", 2, 0},
    {"11", 2, 8},  {"12", 2, 8},  {"13", 2, 8},  {"14", 2, 8},  {"15", 2, 8},  {"16", 2, 8},
    {"17", 2, 8},  {"18", 2, 8},  {"19", 2, 8},  {"20", 2, 4},  {"21", 2, 0},  {"22", 2, 0},
    {"23", 3, 0},  {"24", 3, 0},  {"25", 3, 0},  {"30", 2, 0},  {"31", 4, 10}, {"32", 4, 10},
    {"33", 4, 10}, {"34", 4, 10}, {"35", 4, 10}, {"36", 4, 10}, {"37", 2, 0},  {"39", 4, 0},
    {"40", 3, 0},  {"41", 3, 16}, {"42", 3, 0},  {"43", 4, 0},  {"70", 4, 0},  {"71", 3, 0},
    {"72", 4, 0},  {"80", 4, 0},  {"81", 4, 0},  {"82", 4, 0},  {"90", 2, 0},  {"91", 2, 0},
    {"92", 2, 0},  {"93", 2, 0},  {"94", 2, 0},  {"95", 2, 0},  {"96", 2, 0},  {"97", 2, 0},
    {"98", 2, 0},  {"99", 2, 0},
};

// Gives null for fewer than two characters or an unlisted prefix, so callers must test the result.
// The pointer refers to the static table and stays valid.
const Prefix *PrefixOf(std::string_view ai) {
    if (ai.size() < 2) return nullptr;
    for (const Prefix &p : kPrefixes)
        if (ai.compare(0, 2, p.digits) == 0) return &p;
    return nullptr;
}

// Empty text counts as failure. The cast is needed because isdigit is undefined for negative char
// values.
bool AllDigits(std::string_view text) {
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return !text.empty();
}

// A value of fixed length, given with its identifier: its length is right.
bool FitsFixedLength(const Element &e) {
    const Prefix *p = PrefixOf(e.ai);
    return p != nullptr && int(e.ai.size()) == p->aiLength &&
           (p->fixedLength == 0 || int(e.ai.size() + e.value.size()) == p->fixedLength);
}

} // namespace

std::optional<std::vector<Element>> Parse(const std::vector<BYTE> &data) {
    std::vector<Element> elements;
    const std::string text(data.begin(), data.end());
    size_t at = 0;
    while (at < text.size()) {
        const Prefix *p = PrefixOf(std::string_view(text).substr(at, 2));
        // Checked before substr, which would silently shorten an identifier cut off by the end of
        // the data.
        if (p == nullptr || at + size_t(p->aiLength) > text.size()) return std::nullopt;
        Element e;
        e.ai = text.substr(at, size_t(p->aiLength));
        if (!AllDigits(e.ai)) return std::nullopt;
        at += size_t(p->aiLength);
        size_t end;
        if (p->fixedLength != 0) {
            // For "01" at offset 0, at is now 2 and end becomes 2 + (16 - 2) = 16.
            end = at + size_t(p->fixedLength - p->aiLength);
            if (end > text.size()) return std::nullopt;
        } else {
            end = text.find(char(kGroupSeparator), at);
            if (end == std::string::npos) end = text.size();
        }
        e.value = text.substr(at, end - at);
        // Only a fixed value can contain a separator here, since an open one stops at the first;
        // it means the value was too short.
        if (e.value.empty() || e.value.find(char(kGroupSeparator)) != std::string::npos) return std::nullopt;
        elements.push_back(e);
        at = end;
        // Skips one separator only. A second would be read as an identifier and fail, while one at
        // the very end is accepted.
        if (at < text.size() && text[at] == char(kGroupSeparator)) ++at;  // also allowed after a fixed value
    }
    if (elements.empty()) return std::nullopt;
    return elements;
}

std::optional<std::vector<Element>> ParseParenthesised(std::string_view text) {
    std::vector<Element> elements;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] != '(') return std::nullopt;
        size_t close = text.find(')', at);
        if (close == std::string_view::npos) return std::nullopt;
        Element e;
        e.ai = std::string(text.substr(at + 1, close - at - 1));
        // A value runs to the next opening parenthesis, so it cannot contain one itself.
        size_t next = text.find('(', close);
        if (next == std::string_view::npos) next = text.size();
        e.value = std::string(text.substr(close + 1, next - close - 1));
        if (!AllDigits(e.ai) || e.value.empty() || !FitsFixedLength(e)) return std::nullopt;
        elements.push_back(e);
        at = next;
    }
    if (elements.empty()) return std::nullopt;
    return elements;
}

// Does not validate. An unknown identifier is treated as open in length, and the last element gets
// no separator: 10/AB then 17/250101 gives 10AB, separator, 17250101.
std::vector<BYTE> Join(const std::vector<Element> &elements) {
    std::vector<BYTE> data;
    for (size_t i = 0; i < elements.size(); ++i) {
        const Element &e = elements[i];
        data.insert(data.end(), e.ai.begin(), e.ai.end());
        data.insert(data.end(), e.value.begin(), e.value.end());
        const Prefix *p = PrefixOf(e.ai);
        if (i + 1 < elements.size() && (p == nullptr || p->fixedLength == 0)) data.push_back(kGroupSeparator);
    }
    return data;
}

// For display: 10/AB gives [10]AB, which ParseParenthesised does not accept.
std::string Bracketed(const std::vector<Element> &elements) {
    std::string text;
    for (const Element &e : elements) text += "[" + e.ai + "]" + e.value;
    return text;
}

} // namespace jqemu::gs1
