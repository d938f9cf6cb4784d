#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/image/texture_2d.h"
#include "platform/math/math.h"
#include "platform/ui/font.h"
#include "platform/ui/style_box.h"

namespace plat {

// Named look items per control type ("Button", "Label", ...): colours, constants, font sizes, fonts, style
// boxes and icons, plus a default font and size for every type. A control looks items up in its own
// overrides, then in the themes of itself and its ancestors (nearest first), then in the project's default
// theme, then in the built-in default theme.
class Theme {
public:
    using StyleBoxPtr = std::shared_ptr<const StyleBox>;
    using FontPtr = std::shared_ptr<const Font>;
    using TexturePtr = std::shared_ptr<const Texture2D>;

    void set_color(std::string_view name, std::string_view type, const Color& c) {
        _colors[_key(type, name)] = c;
    }
    void set_constant(std::string_view name, std::string_view type, int v) {
        _constants[_key(type, name)] = v;
    }
    void set_font_size(std::string_view name, std::string_view type, int v) {
        _font_sizes[_key(type, name)] = v;
    }
    void set_font(std::string_view name, std::string_view type, FontPtr f) {
        _fonts[_key(type, name)] = std::move(f);
    }
    void set_stylebox(std::string_view name, std::string_view type, StyleBoxPtr s) {
        _styles[_key(type, name)] = std::move(s);
    }
    void set_icon(std::string_view name, std::string_view type, TexturePtr t) {
        _icons[_key(type, name)] = std::move(t);
    }

    std::optional<Color> color(std::string_view name, std::string_view type) const {
        return _get(_colors, type, name);
    }
    std::optional<int> constant(std::string_view name, std::string_view type) const {
        return _get(_constants, type, name);
    }
    std::optional<int> font_size(std::string_view name, std::string_view type) const {
        return _get(_font_sizes, type, name);
    }
    FontPtr font(std::string_view name, std::string_view type) const {
        return _get(_fonts, type, name).value_or(nullptr);
    }
    StyleBoxPtr stylebox(std::string_view name, std::string_view type) const {
        return _get(_styles, type, name).value_or(nullptr);
    }
    TexturePtr icon(std::string_view name, std::string_view type) const {
        return _get(_icons, type, name).value_or(nullptr);
    }

    // Used for every type that sets no font (or size) of its own.
    void set_default_font(FontPtr font) { _default_font = std::move(font); }
    const FontPtr& default_font() const { return _default_font; }
    void set_default_font_size(int size) { _default_font_size = size; }
    int default_font_size() const { return _default_font_size; } // 0: none

    // The look every control falls back to (the platform's plain look), and the project's own default that
    // is tried before it (none until the game sets one).
    static const Theme& builtin();
    static const std::shared_ptr<const Theme>& project_default();
    static void set_project_default(std::shared_ptr<const Theme> theme);

private:
    static std::string _key(std::string_view type, std::string_view name) {
        std::string k;
        k.reserve(type.size() + name.size() + 1);
        k.append(type).push_back('/');
        k.append(name);
        return k;
    }
    template <class M>
    static auto _get(const M& map, std::string_view type, std::string_view name)
        -> std::optional<typename M::mapped_type> {
        auto it = map.find(_key(type, name));
        if (it == map.end()) return std::nullopt;
        return it->second;
    }

    std::map<std::string, Color, std::less<>> _colors;
    std::map<std::string, int, std::less<>> _constants;
    std::map<std::string, int, std::less<>> _font_sizes;
    std::map<std::string, FontPtr, std::less<>> _fonts;
    std::map<std::string, StyleBoxPtr, std::less<>> _styles;
    std::map<std::string, TexturePtr, std::less<>> _icons;
    FontPtr _default_font;
    int _default_font_size = 0;
};

} // namespace plat
