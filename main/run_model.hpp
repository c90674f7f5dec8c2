// run_model.hpp - the whole state of one run, owned by the main program.
//
// RunModel allocates every large array once, at its capacity, when it is
// constructed (zero unless a preset is given) and keeps it until the process
// ends; the stages of the run receive the groups they need by reference. The
// groups and their fields are described in their own headers:
//   settings, run       reconstruction/run_settings.hpp
//   lists               reconstruction/source_lists.hpp
//   velocity, glevel    main/kind_state.hpp (each kind's list views and
//                       counts, time grid, reference distance, pass records)
//   points, factors, weights   reconstruction/los_tables.hpp
//   maps, scratch       reconstruction/map_set.hpp
//   shift               reconstruction/shift_matrix.hpp
//   m3d                 output/matrix3d.hpp
//   bfield              output/bfield.hpp
//   bodies              output/body_table.hpp
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "main/kind_state.hpp"
#include "output/bfield.hpp"
#include "output/body_table.hpp"
#include "output/matrix3d.hpp"
#include "reconstruction/capacities.hpp"
#include "reconstruction/los_tables.hpp"
#include "reconstruction/map_set.hpp"
#include "reconstruction/run_settings.hpp"
#include "reconstruction/shift_matrix.hpp"
#include "reconstruction/source_lists.hpp"
#include "reconstruction/time_grid.hpp"
#include "support/array_view.hpp"
#include "support/block_storage.hpp"

// Texts and file templates of a run (blank or empty until set).
struct RunTexts {
    std::array<std::string, cap::nWords> cVar_{};  // the command-line words
    std::string CARG;                              // the "-" switches of the command line
    std::string CCVAR;                             // the word being matched
    std::array<std::string, cap::nSystems> CWILDGENS_{};  // general-format template per IPS system
    std::string CWILDNAGOYA, CWILDOOTY;            // Nagoya-format and Ooty-format templates
    std::string CWILDACE, CWILDACE2, CWILDWIND, CWILDVCELIAS, CWILDDCELIAS;  // in-situ templates
    std::string CSTR;                              // prompt texts built at run time
    std::string CPRE;                              // prefix of the next T3D file
    std::string CSTRVNAME = "vts1941_00.txt";      // observed-versus-model listings
    std::string CSTRGNAME = "gts1941_00.txt";
    std::string CCAM = "$CAM";                     // Cambridge data directory name
    std::string CMON;                              // month name for console dates
    std::string SRCVLAST, SRCGLAST, SRCALAST, SRCGS;  // names for the cut-off reports

    std::string& cVar(int i) { return cVar_[i - 1]; }
    const std::string& cVar(int i) const { return cVar_[i - 1]; }
    std::string& CWILDGENS(int k) { return CWILDGENS_[k - 1]; }
    const std::string& CWILDGENS(int k) const { return CWILDGENS_[k - 1]; }
};

inline constexpr std::string_view CSYM = "LIB__SIGNAL_QUIET";

class RunModel {
public:
    RunModel();
    RunModel(const RunModel&) = delete;
    RunModel& operator=(const RunModel&) = delete;

    // Bytes of the fixed-capacity arrays.
    std::size_t footprint() const { return store_.bytes(); }

private:
    BlockStorage store_;  // owns every array below; declared first, released last

public:
    RunSettings settings;
    RunVariables run;
    RunTexts texts;

    SourceLists lists;
    LosPoints points;
    LosFactors factors;
    LosWeights weights;
    MapSet maps;
    MapScratch scratch;
    KindState velocity, glevel;  // the two kinds, over lists, weights and maps above
    ShiftMatrix shift;
    Matrix3D m3d;
    BField bfield;
    BodyTable bodies;

    Array1<double> JDCar;  // Carrington rotation start times (Julian dates), nCar entries
};

// The switch of a kind's reconstruction (bVcon / bGcon).
inline bool& kind_on(RunModel& m, const KindState& k) { return k.is_velocity() ? m.run.bVcon : m.run.bGcon; }
inline bool kind_on(const RunModel& m, const KindState& k) { return k.is_velocity() ? m.run.bVcon : m.run.bGcon; }
// Whether a kind weighs its in-situ samples (bInsituV / bFitD).
inline bool insitu_used(const RunModel& m, const KindState& k) {
    return k.is_velocity() ? m.run.bInsituV : m.run.bFitD;
}
