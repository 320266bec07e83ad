#pragma once

// The order of a result's rows by one of its columns, for a list sorted on screen: a
// permutation of row numbers; the rows themselves stay where the result holds them.
//
// Values compare by their column's type: whole and decimal numbers by value, dates, date-times
// and times in time order, texts as a Spanish reader orders them (letter case and accents
// aside, a run of digits read as one number, so "9:30" comes before "10:00"), anything else
// byte by byte. NULL counts as lower than every value, as on the server: first in ascending
// order, last in descending order. Rows with equal values keep the statement's order either
// way.

#include "ResultSet.h"

#include <Qt>

#include <vector>

// The rows of ARows ordered by column AColumn: element i is the result row shown i-th.
std::vector<int> SortedRows(const ResultSet& ARows, int AColumn, Qt::SortOrder AOrder);
