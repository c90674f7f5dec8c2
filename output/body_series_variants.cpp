// body_series_variants.cpp - older writers of the time series at bodies on
// the row grid of the maps; only tests call them. They are kept apart from
// body_series.cpp so the writers the output sequence calls stand alone.
#include "output/body_series_variants.hpp"

#include "output/body_series_map_writers.hpp"

using namespace body_rows;

void extractdvdm(bool bForecast, std::span<const bool> flags, std::string_view codes, int nBodies,
                 const BodySeriesMaps& maps, const MapSeries& radial, const BodySeriesPeriod& period) {
    map_writers(MapWriter::Dvdm, bForecast, flags, codes, nBodies, maps, FieldInput{nullptr, &radial}, period);
}

void extractdvdmp(bool bForecast, std::span<const bool> flags, std::string_view codes, int nBodies,
                  const BodySeriesMaps& maps, const MapSeries& radial, const BodySeriesPeriod& period) {
    map_writers(MapWriter::Dvdmp, bForecast, flags, codes, nBodies, maps, FieldInput{nullptr, &radial}, period);
}

void extractdvdmhd_3(bool bForecast, std::span<const bool> flags, std::string_view codes, int nBodies,
                     const BodySeriesMaps& maps, const BodySeriesField& field, const BodySeriesPeriod& period,
                     UnevenRadii& radii) {
    radii.dRR = maps.dRR;
    map_writers(MapWriter::Dvdmhd3, bForecast, flags, codes, nBodies, maps, FieldInput{&field, nullptr, &radii},
                period);
}
