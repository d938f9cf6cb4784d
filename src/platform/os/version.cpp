/*
 * Keeps the build's QV_VERSION in one string, made on first call.
 */
#include "platform/os/version.h"

namespace plat {

const std::string& app_version() {
    static const std::string version = QV_VERSION;
    return version;
}

} // namespace plat
