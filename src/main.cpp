#include <cstdio>

#include "platform/os/version.h"

int main() {
    std::printf("Quillvarton %s\n", plat::app_version().c_str());
    return 0;
}
