// source_sort.hpp - putting a source list into chronological order.
#pragma once

#include "input/source_list.hpp"
#include "support/array_view.hpp"

// sort_ips_data - sort entries 1..N of a source list by observation time.
//
//   N      number of entries
//   NMAX   capacity of the list's arrays (and of KEY); NMAX >= 2 N is needed
//          because entries NMAX-N+1 .. NMAX serve as scratch
//   KEY    8-byte key array of capacity NMAX
//   list   the list; every field the view carries moves with its entry
// The key of an entry is IYRS + DOYS / 400 (DOYS < 367, so years never
// overlap). Equal keys keep their input order (the order is stable).
// Returned: entries 1..N in ascending key order, KEY(1..N) their keys, and
// entries NMAX-N+1 .. NMAX copies of them.
// Notes:
//   When NMAX < 2 N the console line "The input arrays are not double the
//   length of the data set. The sorting must stop." is written and the run
//   ends with exit status 0.
void sort_ips_data(int N, int NMAX, Array1<double> KEY, const SrcList& list);

// sortr8 - heapsort of A(i1..i2) into ascending order, in place.
//
//   A      8-byte real array declared with bounds nlo .. nhi (A points at
//          element nlo); nhi is not used and no bound is tested
// A section of one element, or an empty one (i2 < i1), is left alone; no
// element outside i1..i2 is touched.
void sortr8(int i1, int i2, int nlo, int nhi, double* A);
