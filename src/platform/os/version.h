#pragma once

#include <string>

namespace plat {

// The application's version string, set by the build.
const std::string& app_version();

} // namespace plat
