// cambridge_sources.hpp - Cambridge daily g-level maps as g-level sources.
//
// SetGipsy finds the map directory and the kind of maps to read; readgips8
// walks the daily maps (cambridge_maps.hpp) backwards in time from the end of
// a Carrington window and writes every map cell that passes the selection
// into a source list, from its first entry on.
#pragma once

#include <cstdint>
#include <string_view>

#include "input/source_list.hpp"

// The days that hold Cambridge maps: 1990 October 16 to 1994 September 27.
inline constexpr std::int32_t kCambridgeFirstMJD = 48180;
inline constexpr std::int32_t kCambridgeLastMJD = 49622;

// SetGipsy - choose the maps.
//   name       environment name of the map directory ("$CAM"); when it is not
//              set, the directory "cambridge" under "$dat" is offered
//   spare      not used
// Returned:
//   iEdited    1 edited maps ("e?????.dat"), 0 unedited maps ("g?????.");
//              asked ("Edited data, Unedited data", default edited) when both
//              or neither kind is found; a kind not found asks for a directory
//   firstMJD, lastMJD   kCambridgeFirstMJD, kCambridgeLastMJD
void SetGipsy(std::string_view name, std::int32_t spare, std::int32_t& iEdited, std::int32_t& firstMJD,
              std::int32_t& lastMJD);

// readgips8 - the map cells of a Carrington window as g-level sources.
//
//   name            environment name of the map directory, passed to ReadG
//   nCar, JDCar     Carrington start-time table
//   iEdited         map kind (ReadG)
//   bSave           save mode: cells are also kept in `save` (up to NSmax) and a
//                   later call starts after the latest day read; a day that
//                   does not open then ends the run
//   bForecast       the first day is MJDmax's (or lastMJD), not adjusted
//   XCbeg, XCend    the window
//   NCoff           not used
//   MJDmax          MJD of the window's end; its whole part is the latest day
//   firstMJD, lastMJD  the data range (SetGipsy)
//   R, V, power     traceback distance and speed (V = 0: none), power of r(P)
//                   dividing the g-levels (0: none) (ReadG)
//   ELOmin, ELOmax  elongation window (degrees)
//   IEORW           0 both sides (|XE|), 1 east (XE), -1 west (-XE)
//   XRLIM           limit of |right ascension - the Sun's| (degrees)
//   NLmax           list capacity; a full list ends the reading with the
//                   message "ReadGIPS", "I", "NLmax"
//   NL              out: entries written (1 .. NL)
//   list            IXPG (step), IYPG (beam), IMJDG (day), IYRS, DOYS, DIST,
//                   XLS, XLL, XDL, XCE, XE, XC, YL, VOBS (0), GOBS (g-level)
//   NSmax, save     the save list (the same fields)
// Entries run from the latest day to the earliest, within a day from step 72
// down to 1 and within a step from beam 1 to 14. A cell is taken when its XC
// is not bad, f = |XE| (IEORW 0) or XE x IEORW lies in [ELOmin, ELOmax],
// |XR| <= XRLIM and XCbeg <= XC <= XCend.
void readgips8(std::string_view name, int nCar, const double* JDCar, std::int32_t iEdited, bool bSave,
               bool bForecast, float XCbeg, float XCend, std::int32_t NCoff, double MJDmax, std::int32_t firstMJD,
               std::int32_t lastMJD, float R, float V, float power, float ELOmin, float ELOmax, std::int32_t IEORW,
               float XRLIM, int NLmax, int& NL, SrcList& list, int NSmax, SrcList& save);
