// time_templates.hpp - time templates and the system clock.
#pragma once

#include <string>
#include <string_view>

// The current local time written into a time template; an 80-character text.
std::string ctime2system(std::string_view templ);
