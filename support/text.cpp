#include "support/text.hpp"

int itrim(std::string_view text) {
    int n = static_cast<int>(text.size());
    while (n > 0) {
        const char c = text[n - 1];
        if (c != ' ' && c != '\0' && c != '\t') break;
        --n;
    }
    return n;
}
