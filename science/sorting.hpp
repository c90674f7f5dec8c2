// sorting.hpp - heapsorts of sections of 4-byte real arrays.
//
// Both routines work on the section i1 ... i2 of an array declared with bounds
// nlo ... nhi: element k lives at position k - nlo + 1, so the pointers passed
// point at element nlo.
#pragma once

// Sort2R4 - sort RA(i1 ... i2) into ascending order, moving RB(i1 ... i2) along.
//
// Given:   i1, i2    first and last element of the section
//          nlo, nhi  declared bounds of RA and RB
// Given and returned:
//          RA, RB    arrays of nhi - nlo + 1 reals
// Notes:
//   1. i1 < nlo or i2 > nhi ends the run with "Sort2R4: error in array
//      dimensions" (a console line, exit status 0).
//   2. Heapsort: equal keys come out in no defined order. An empty section
//      (i2 < i1) is left alone.
void Sort2R4(int i1, int i2, int nlo, int nhi, float* RA, float* RB);

// indexr4 - index heapsort of RA(i1 ... i2).
//
// Given:   i1, i2    first and last element of the section
//          nlo, nhi  declared bounds of RA and INDX (nhi is not used)
//          RA        array of reals, not changed
// Returned:
//          INDX      INDX(i1 ... i2) holds the element numbers i1 ... i2 in an
//                    order with RA(INDX(i1)) <= ... <= RA(INDX(i2))
// Notes:
//   1. No bounds check. A one-element section gets INDX(i1) = i1; an empty
//      section is left alone.
void indexr4(int i1, int i2, int nlo, int nhi, const float* RA, int* INDX);
