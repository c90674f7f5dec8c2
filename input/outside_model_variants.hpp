// outside_model_variants.hpp - coupling files shared with outside 3D MHD
// models (kind 1 ENLIL, 2 MSFLUKSS, 3 HAF3DMHD).
// The program's run does not call them; only tests do.
//
// One text file per time step, numbered through a template whose first "????"
// takes the file number as four digits with leading zeros (a number outside
// 0 to 9999 leaves "0000"). Each file holds eight fields on a grid of nValues
// values per row, nRows rows per level and the radial levels 2 to nLevels
// (level 1, the reference level, is not stored):
//
//   header   A15, 3I5, 2F10.7, F10.6, I5, 3I3 (74 columns): the file's own
//            name, nValues, nRows, nLevels - 1, the radius of level 2 (the
//            model's first height), the radial step, the Carrington time,
//            year, month, day of month, hour (UT)
//   radii    one record of nLevels - 1 values F8.5: radii of levels 2..nLevels
//   fields   in the order density (F8.4), temperature (F8.4), radial,
//            tangential and normal velocity (F8.3), radial, tangential and
//            normal magnetic field (F8.4); each as (nLevels - 1) x nRows
//            records, level by level, row by row, one record per row.
//
// Fill values (what the writer puts in place of values too large for their
// fields) are read back as bad values:
//   density, temperature       value >= 999.98
//   radial velocity            value >= 9999.8
//   tangential, normal speed   value >= 9999.8 or value < -999.8
//   magnetic field             value >= 999.98 or value < -99.8
//
// Field arrays (4-byte reals, column-major, 1-based):
//   D(nValues, nRows, nLevels + 1, nSlots)      density
//   T(nValues, nRows, nLevels + 1, nSlots)      temperature
//   V(nValues, nRows, nLevels + 1, nSlots, 3)   velocity: 1 radial,
//   B(nValues, nRows, nLevels + 1, nSlots, 3)   2 tangential, 3 normal
// Only levels 1 to nLevels are used. Capacities: nValues <= 125 (a record of
// at most 1000 characters) and nLevels <= 100; a call beyond them, with a
// series that would reach past slot nSlots, or with a time index II below 1,
// ends the run with a console line "externalread: ..." / "externalwrite: ..."
// (exit status 0).
//
// Both routines talk through console lines of their own (standard output),
// not through the message facility, and open their files directly, one at a
// time, outside the program unit table.
#pragma once

#include <string_view>

// externalread: the status word iYes.
//   on entry 0   first-file check: when the first file's Carrington time
//                matches XCtimes(II0) within 0.0001 and its first height h1
//                within 0.00001, iYes := 1 and nothing more is read;
//                otherwise the series is read
//            3   first-file check: a match ends the run; otherwise the series
//                is started and the routine returns after the first file's
//                radii
//        other   the series is read at once
//   on return    2 after a complete series for ENLIL (other kinds: unchanged);
//                kExternalSeriesCutShort when a file of the series did not
//                open or its header did not read (the fields read up to that
//                file stay); unchanged after a failed first-file check.
inline constexpr int kExternalSeriesCutShort = -1;

// externalread - read a numbered series of coupling files.
//
//   cWild3DMHD   file name template (80 characters) holding "????"
//   kind         1 ENLIL, 2 MSFLUKSS, 3 HAF3DMHD (the notes printed)
//   nValues, nRows, nLevels, nSlots   grid sizes
//   II0, IIstep  index of the first file's time in XCtimes, and its step
//   NF0, NF1, NFstep   first and last file number, and the number step
//   LL0          time slot of the first file (the slot grows by 1 a file)
//   XCtimes      Carrington times, XCtimes[II - 1] for index II
//   h0           reference height, compared with every file's first height
//   r1           radius given to level 1
//   h1           first height expected in the first-file check
//   R            out: R[L - 1], the radius of level L (nLevels values)
//   pD, pT, pBr, pBt   powers of R by which density, temperature, radial
//                field and the other two field components are divided
//   D, T, V, B   out: the field arrays (layout above)
//   iYes         in/out: the status word (above)
//   spare*       not read
void externalread(std::string_view cWild3DMHD, int kind, int nValues, int nRows, int nLevels, int nSlots, int II0,
                  int NF0, int NF1, int LL0, int spare1, int spare2, int NFstep, int IIstep, int spare3, int spare4,
                  const float* XCtimes, float h0, float r1, float h1, int spare5, float* R, float pD, float pT,
                  float pBr, float pBt, int spare6, float* D, float* T, float* V, float* B, int& iYes);

// externalwrite - write the field arrays as the series "tim.****.nc.txt" in
// the current directory, then end the run (exit status 0).
//
//   kind, sizes, II0, NF0, NF1, LL0, NFstep, IIstep, XCtimes   as above
//   slotNote, outsideNote   only printed
//   iYr          year of all files
//   Doy          Doy[LL - 1], the day of year (1.0 = January 1 0h) of slot LL
//   h0           reference height: the radius of level 1
//   h1           the model's first height: the radius of level 2
//   step         radial step; level k >= 3 lies at h1 + (k - 2) x step
//   D, T, V, B   the fields; prepared in place before writing: temperatures
//                are scaled by 0.0001, values too large (or too small) for
//                their fields become the fill values, the tangential field
//                becomes 0
// A file that cannot be created ends the run with a console line.
[[noreturn]] void externalwrite(int kind, int nValues, int nRows, int nLevels, int nSlots, int II0, int NF0, int NF1,
                                int LL0, int slotNote, int spare1, int NFstep, int IIstep, int iYr,
                                const double* Doy, const float* XCtimes, float outsideNote, float h0, float h1,
                                float step, int spare2, int spare3, int spare4, int spare5, int spare6, float* D,
                                float* T, float* V, float* B);
