// observatory_settings.cpp - the dialog's questions of an observatory.
#include "main/observatory_settings.hpp"

// The name comes from the slot's observatory row, and elongation_range is appended after the
// question mark.
std::string elongation_question(const ObservatorySettings& s, bool velocity) {
    std::string q("Minimum elongation for ");
    q.append(observatory(s.slot).name).append(velocity ? " V-data?" : " G-data?").append(s.elongation_range);
    return q;
}

// This question carries no range suffix.
std::string glevel_factor_question(const ObservatorySettings& s) {
    std::string q("Factor by which to modify ");
    q.append(observatory(s.slot).name).append(" g-level excursions?");
    return q;
}
