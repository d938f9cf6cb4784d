/*
 * Finds elements and attribute values in SVG text by scanning for start tags, without building a
 * tree. The three scanners share read_start_tag, and what it cannot read they step over by moving
 * to the next match. Names and values are views into the document, which must outlive them.
 */
#include "ui/svg_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

namespace {

bool is_name_char(char c) {
    // isalnum is undefined for negative values other than EOF, hence the cast.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == ':' || c == '_';
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The start tag at doc[at] == '<', or nothing when it is no start tag or cannot be read.
std::optional<SvgText::Element> read_start_tag(std::string_view doc, size_t at) {
    SvgText::Element e;
    e.begin = at;
    size_t i = at + 1;
    size_t name_start = i;
    while (i < doc.size() && is_name_char(doc[i])) ++i;
    // Closing tags, comments and declarations stop here, since '/', '!' and '?' are no name
    // characters.
    if (i == name_start) return std::nullopt;
    e.name = doc.substr(name_start, i - name_start);
    while (true) {
        while (i < doc.size() && is_space(doc[i])) ++i;
        if (i >= doc.size()) return std::nullopt;
        if (doc[i] == '>') {
            // Only the start tag is known here; elements() fills in close_begin and end.
            e.start_tag_end = i + 1;
            return e;
        }
        if (doc[i] == '/') {
            if (i + 1 >= doc.size() || doc[i + 1] != '>') return std::nullopt;
            e.self_closing = true;
            e.start_tag_end = e.close_begin = e.end = i + 2;
            return e;
        }
        size_t an = i;
        while (i < doc.size() && is_name_char(doc[i])) ++i;
        if (i == an) return std::nullopt;
        std::string_view name = doc.substr(an, i - an);
        while (i < doc.size() && is_space(doc[i])) ++i;
        if (i >= doc.size() || doc[i] != '=') return std::nullopt;
        ++i;
        while (i < doc.size() && is_space(doc[i])) ++i;
        if (i >= doc.size() || (doc[i] != '"' && doc[i] != '\'')) return std::nullopt;
        char quote = doc[i++];
        // The value runs to the same kind of quote, so a '>' inside it does not end the tag.
        size_t close = doc.find(quote, i);
        if (close == std::string_view::npos) return std::nullopt;
        e.attributes.push_back({name, doc.substr(i, close - i)});
        i = close + 1;
    }
}

} // namespace

std::optional<std::string_view> SvgText::Element::attribute(std::string_view name) const {
    for (const auto& a : attributes)
        if (a.name == name) return a.value;
    return std::nullopt;
}

std::vector<SvgText::Element> SvgText::elements(std::string_view doc, std::initializer_list<std::string_view> names) {
    std::vector<Element> out;
    size_t at = doc.find('<');
    while (at != std::string_view::npos) {
        auto e = read_start_tag(doc, at);
        if (e && std::find(names.begin(), names.end(), e->name) != names.end()) {
            if (!e->self_closing) {
                std::string closing = "</" + std::string(e->name) + ">";
                size_t c = doc.find(closing, e->start_tag_end);
                if (c == std::string_view::npos) {
                    // With no closing tag the element is left out, but the search goes on inside
                    // it.
                    at = doc.find('<', at + 1);
                    continue;
                }
                e->close_begin = c;
                e->end = c + closing.size();
            }
            size_t next = e->end;
            out.push_back(std::move(*e));
            // The search resumes after the whole element, so a wanted element nested in it is not
            // listed on its own.
            at = doc.find('<', next);
            continue;
        }
        at = doc.find('<', at + 1);
    }
    return out;
}

std::vector<SvgText::Span> SvgText::attribute_values(std::string_view doc, std::string_view name) {
    std::vector<Span> out;
    for (size_t at = doc.find('<'); at != std::string_view::npos; at = doc.find('<', at + 1)) {
        auto e = read_start_tag(doc, at);
        if (!e) continue;
        for (const auto& a : e->attributes) {
            if (a.name != name) continue;
            // The value is a view into doc, so the pointer difference is its offset.
            size_t b = size_t(a.value.data() - doc.data());
            out.push_back(Span{b, b + a.value.size()});
        }
        // Moves to the tag's '>', so a '<' inside a quoted value is not taken for a new tag.
        at = e->start_tag_end - 1;
    }
    return out;
}

size_t SvgText::end_of_first_defs(std::string_view doc) {
    for (size_t at = doc.find("<defs"); at != std::string_view::npos; at = doc.find("<defs", at + 1)) {
        auto e = read_start_tag(doc, at);
        // The search text also matches longer names that begin with defs, so the full name is
        // checked.
        if (!e || e->name != "defs") continue;
        if (e->self_closing) return e->end;
        size_t c = doc.find("</defs>", e->start_tag_end);
        return c == std::string_view::npos ? std::string_view::npos : c + 7;
    }
    return std::string_view::npos;
}

std::optional<double> SvgText::number(std::string_view text) {
    double v = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be the number: "12px", an empty text and a leading space all give
    // nothing.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}
