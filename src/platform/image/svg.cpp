/*
 * Turns SVG text into a straight-alpha image in three steps: parse the text into a librsvg handle,
 * find the document's size, then draw it on a cairo surface and copy the pixels out. Both public
 * methods take the steps in that order and differ in where the pixel size comes from, a scale or
 * the caller. A step that fails returns an empty result and writes its reason through the optional
 * error pointer, and the method stops there. Nothing is kept between calls.
 */
#include "platform/image/svg.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <memory>

namespace plat {

namespace {

// The handle is a reference-counted GObject, so it is given back with g_object_unref, not delete.
struct GObjectDeleter {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
using HandlePtr = std::unique_ptr<RsvgHandle, GObjectDeleter>;

void set_error(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

HandlePtr open_document(std::string_view svg, std::string* error) {
    if (svg.empty()) {
        set_error(error, "empty SVG document");
        return nullptr;
    }
    // The limit itself is still accepted: 8388608 bytes are parsed, one more is refused before
    // librsvg sees the text.
    if (svg.size() > Svg::MAX_DOCUMENT_BYTES) {
        set_error(error, "SVG document too large");
        return nullptr;
    }
    GError* gerror = nullptr;
    // No base file: references to outside files cannot be resolved, so none are loaded.
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &gerror);
    if (!handle) {
        // set_error copies the message into its own string, so the GError can be freed right
        // after.
        set_error(error, gerror ? gerror->message : "unreadable SVG document");
        if (gerror) g_error_free(gerror);
        return nullptr;
    }
    return HandlePtr(handle);
}

// The document's size in user units: its width and height, or the view box.
bool document_size(RsvgHandle* handle, double* w, double* h) {
    // Fails for sizes that need an outer viewport, such as a width of 100%. A view box of "0 0 24
    // 24" then gives 24 x 24.
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, w, h) && *w > 0 && *h > 0) return true;
    gboolean has_width = false, has_height = false, has_viewbox = false;
    RsvgLength width, height;
    RsvgRectangle viewbox;
    rsvg_handle_get_intrinsic_dimensions(handle, &has_width, &width, &has_height, &height, &has_viewbox,
                                         &viewbox);
    if (!has_viewbox || viewbox.width <= 0 || viewbox.height <= 0) return false;
    *w = viewbox.width;
    *h = viewbox.height;
    return true;
}

std::optional<Image> render(RsvgHandle* handle, Vec2i size, std::string* error) {
    Image image = Image::create(size.x, size.y);
    if (image.is_empty()) {
        set_error(error, "SVG image size out of range");
        return std::nullopt;
    }
    // Image::create has already refused bad sizes, so cairo is only asked for dimensions the image
    // can hold.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.x, size.y);
    // Cairo reports failure through the surface's status, not a null pointer, and even a failed
    // surface has to be destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        set_error(error, "cannot create a drawing surface");
        return std::nullopt;
    }
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0.0, 0.0, double(size.x), double(size.y)};
    GError* gerror = nullptr;
    bool ok = rsvg_handle_render_document(handle, cr, &viewport, &gerror);
    if (!ok) {
        set_error(error, gerror ? gerror->message : "SVG document cannot be drawn");
        if (gerror) g_error_free(gerror);
    }
    cairo_destroy(cr);
    if (ok) {
        // Pending drawing must reach the memory before the pixels are read directly.
        cairo_surface_flush(surface);
        // Cairo's ARGB32 is premultiplied, one native-endian 32-bit word per pixel.
        const unsigned char* src = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        uint8_t* dst = image.data();
        for (int y = 0; y < size.y; ++y) {
            // The stride is in bytes and may exceed four times the width, so each row is located
            // from it.
            const uint32_t* row = reinterpret_cast<const uint32_t*>(src + size_t(y) * stride);
            for (int x = 0; x < size.x; ++x) {
                uint32_t p = row[x];
                uint8_t* d = dst + (size_t(y) * size.x + x) * 4;
                // Shifting the word's value gives the same channels on either byte order.
                // Half-opaque red, 0x80800000, is stored as 80 00 00 80, and straightening brings
                // its red back to ff.
                d[0] = uint8_t(p >> 16);
                d[1] = uint8_t(p >> 8);
                d[2] = uint8_t(p);
                d[3] = uint8_t(p >> 24);
            }
        }
        image.straighten_alpha();
    }
    // Released only now because src points into the surface's memory; a failed drawing passes here
    // too.
    cairo_surface_destroy(surface);
    if (!ok) return std::nullopt;
    return image;
}

} // namespace

std::optional<Image> Svg::rasterize(std::string_view svg, float scale, std::string* error) {
    // Written as a negated comparison so that NaN is refused as well.
    if (!(scale > 0.0f) || !std::isfinite(scale)) {
        set_error(error, "invalid SVG scale");
        return std::nullopt;
    }
    HandlePtr handle = open_document(svg, error);
    if (!handle) return std::nullopt;
    double w = 0, h = 0;
    if (!document_size(handle.get(), &w, &h)) {
        set_error(error, "SVG document has no size");
        return std::nullopt;
    }
    double pw = std::round(w * scale), ph = std::round(h * scale);
    // Checked as doubles, before the conversion to int could overflow. A side of 24 at scale 0.02
    // is 0.48, rounds to 0 and is refused. The pixel count is left to render(): 16384 x 16384
    // passes here and fails there.
    if (pw < 1 || ph < 1 || pw > Image::MAX_SIZE || ph > Image::MAX_SIZE) {
        set_error(error, "SVG image size out of range");
        return std::nullopt;
    }
    return render(handle.get(), Vec2i(int(pw), int(ph)), error);
}

std::optional<Image> Svg::rasterize_to_size(std::string_view svg, Vec2i size, std::string* error) {
    HandlePtr handle = open_document(svg, error);
    if (!handle) return std::nullopt;
    // A document without a size still draws into the viewport, but rsvg needs it to place the drawing.
    double w = 0, h = 0;
    if (!document_size(handle.get(), &w, &h)) {
        set_error(error, "SVG document has no size");
        return std::nullopt;
    }
    // The measured w and h only prove that the document has a size; the requested size is what is
    // drawn, and render() checks its range.
    return render(handle.get(), size, error);
}

} // namespace plat
