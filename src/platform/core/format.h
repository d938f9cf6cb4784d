#pragma once

#include <string>
#include <string_view>

#include "platform/core/value.h"

namespace plat {

// printf-style formatting over values: %s %d %i %f %x %X and %%, with the flags - + space 0, a width and
// a precision (%.1f, %03d, %-8s). The text is never handed to printf, so any text is safe to format.
// A placeholder without its argument shows "<missing>"; arguments left over are appended as
// " <extra: ...>"; %d, %f or %x given something other than a number shows "<not a number: ...>".
// %d shows a float truncated toward zero; %s shows a string as it is and any other value as its literal.
// Widths and precisions count characters (code points) for %s and are capped at 256.
// The variadic form wraps its arguments; a single Array passed to the first form is the argument list.
std::string format(std::string_view fmt, const Array& args);

template <typename... Args> std::string format(std::string_view fmt, const Args&... args) {
    return plat::format(fmt, Array{Value(args)...});
}

} // namespace plat
