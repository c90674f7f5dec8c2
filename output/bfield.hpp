// bfield.hpp - storage of the magnetic field maps and matrices, and the map
// types of the command line.
//
//   BRR2DT, BRC2DT, BTC2DT, BNC2DT   source-surface field per g-level step
//        edge (NTG + 1 maps of nLng x nLat used): CSSS radial, closed radial,
//        closed tangential and closed normal
//   BR3DHR, BT3DHR, BN3DHR   3D field (capacity nHRLng x nHRLat x nHRRad)
//   CWILDMAG   directory template per map type (16 x 256 characters)
//   BWILDMAG   that map type was given on the command line
//   B3D__STRCMD  the 16 map-type keys, each blank-padded to 8 characters
//   CWILDOLD   templates of the older three-type chain (keys "wso",
//              "wso_noaa", "nso_noaa")
//   iBFlag     source flag: the map source (1-4) whose maps were scaled
//              last, 0 for none
//   BTMP2DT    scratch series of the source-surface reading (a map source
//              is read into it and copied on success)
//   work       working storage of the map series readers
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "output/map_series.hpp"
#include "reconstruction/capacities.hpp"
#include "support/array_view.hpp"
#include "support/block_storage.hpp"

inline constexpr std::string_view B3D__STRCMD =
    "wso_rr  wso_rc  wso_tc  wso_nc  nso_adrrnso_adrcnso_adtcnso_adncnso_sorrnso_sorcnso_sotcnso_sonc"
    "nso_gorrnso_gorcnso_gotcnso_gonc";

struct BField {
    Array3<float> BRR2DT, BRC2DT, BTC2DT, BNC2DT;
    float* BR3DHR_ = nullptr;
    float* BT3DHR_ = nullptr;
    float* BN3DHR_ = nullptr;
    std::array<std::string, cap::nMagTypes> CWILDMAG_{};
    std::array<bool, cap::nMagTypes> BWILDMAG_{};
    std::array<std::string, 3> CWILDOLD_{};
    int iBFlag = 0;
    Array3<float> BTMP2DT;
    MapSeriesWork work;

    std::string& CWILDMAG(int k) { return CWILDMAG_[k - 1]; }
    const std::string& CWILDMAG(int k) const { return CWILDMAG_[k - 1]; }
    bool& BWILDMAG(int k) { return BWILDMAG_[k - 1]; }
    bool BWILDMAG(int k) const { return BWILDMAG_[k - 1]; }

    static BField allocate(BlockStorage& store) {
        constexpr std::size_t series = static_cast<std::size_t>(cap::nLng) * cap::nLat * cap::NTmax;
        constexpr std::size_t hr = static_cast<std::size_t>(cap::nHRLng) * cap::nHRLat * cap::nHRRad;
        BField b;
        for (Array3<float>* a : {&b.BRR2DT, &b.BRC2DT, &b.BTC2DT, &b.BNC2DT, &b.BTMP2DT})
            *a = Array3<float>(store.take<float>(series), cap::nLng, cap::nLat, cap::NTmax);
        b.BR3DHR_ = store.take<float>(hr);
        b.BT3DHR_ = store.take<float>(hr);
        b.BN3DHR_ = store.take<float>(hr);
        b.work = MapSeriesWork::allocate(store);
        return b;
    }
};
