/*
 * Writes the current local time as "YYYY/MM/DD hh:mm:ss" text, padded with spaces to 80
 * characters.
 */
#include "science/time_templates.hpp"

#include <ctime>

// Provisional: understands only the "YYYY/MN/DD hh:mm:ss" layout.
std::string ctime2system(std::string_view templ) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &tm);
    std::string out(buf);
    // Blank-fills past the 19-character stamp.
    out.resize(80, ' ');
    return out;
}
