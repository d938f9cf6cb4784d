#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

// Reads the tags of SVG text as the icon catalogue writes it: elements with quoted attributes, no
// comments or character data sections. Positions are byte offsets into the text; views point into it.
struct SvgText {
    struct Attribute {
        std::string_view name;
        std::string_view value;
    };
    struct Element {
        std::string_view name;
        size_t begin = 0;         // the '<'
        size_t start_tag_end = 0; // after the start tag's '>'
        size_t close_begin = 0;   // the '<' of the closing tag (start_tag_end when self-closing)
        size_t end = 0;           // after the whole element
        bool self_closing = false;
        std::vector<Attribute> attributes;

        std::optional<std::string_view> attribute(std::string_view name) const;
    };
    struct Span {
        size_t begin = 0;
        size_t end = 0;
    };

    // The elements with one of these names, in document order, each taken whole (an element inside one
    // found is not looked at). An element whose tag cannot be read is passed over.
    static std::vector<Element> elements(std::string_view doc, std::initializer_list<std::string_view> names);
    // Where the values of every attribute of that name stand, in any element.
    static std::vector<Span> attribute_values(std::string_view doc, std::string_view name);
    // The offset just after the first definitions section, or npos when there is none.
    static size_t end_of_first_defs(std::string_view doc);
    // A whole text read as a decimal number.
    static std::optional<double> number(std::string_view text);
};
