#include <cstdio>

#include "core/version.hpp"

int main() {
    std::printf("orvlog %s\n", orvane::ORVANE_VERSION);
    return 0;
}
