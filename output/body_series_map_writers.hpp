// body_series_map_writers.hpp - the writers of the time series at bodies that
// step on the row grid of the maps, shared by the live writers
// (body_series.cpp) and the older variants (body_series_variants.cpp).
#pragma once

#include <span>
#include <string_view>

#include "output/body_series.hpp"
#include "output/uneven_radii.hpp"

namespace body_rows {

// The writers on the row grid of the maps.
enum class MapWriter { Dvd, Dvdm3, Dvdm, Dvdmp, Dvdmhd3 };

// What a writer reads besides the maps: the four field maps (Dvdm3,
// Dvdmhd3) or one radial field map (Dvdm, Dvdmp); the uneven radial grid of
// the shifts (Dvdmhd3).
struct FieldInput {
    const BodySeriesField* four = nullptr;
    const MapSeries* radial = nullptr;
    const UnevenRadii* radii = nullptr;
};

// The row grid of the map writers and the series of every flagged body.
void map_writers(MapWriter w, bool bForecast, std::span<const bool> flags, std::string_view codes, int nBodies,
                 const BodySeriesMaps& m, const FieldInput& field, const BodySeriesPeriod& p);

}  // namespace body_rows
