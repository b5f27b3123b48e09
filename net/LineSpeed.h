// The line-speed file: "<folder>\netspeed1.dat", an ini file whose section "NetSpeed" records one
// whole number per network (the address up to its last '.'); a smaller number is a better line.
// What the numbers measure is the business of whoever writes the file; it is only read here.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The number recorded for an address's network; -1 when none is recorded or the address has no '.'.
int ReadLineSpeed(LPCSTR pszFolder, LPCSTR pszAddress);

// Orders the addresses by their numbers, smallest first: each position in turn takes the first
// smallest of the addresses that remain, swapped into place. Addresses without a number (-1) so
// come first.
void OrderByLineSpeed(std::vector<std::string>& addresses, LPCSTR pszFolder);

// The same ordering over numbers already read (what OrderByLineSpeed does after reading them).
void OrderBySpeeds(std::vector<std::string>& addresses, std::vector<int>& speeds);
