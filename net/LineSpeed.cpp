/*
 * Sorts server addresses by the number an ini file records for their network. The numbers are read
 * once into a list parallel to the addresses, and both lists are then reordered together.
 */
#include "LineSpeed.h"

#include <stdio.h>
#include <stdlib.h>

#include <utility>

int ReadLineSpeed(LPCSTR pszFolder, LPCSTR pszAddress)
{
    std::string strAddress = pszAddress ? pszAddress : "";
    size_t nDot = strAddress.rfind('.');
    if (nDot == std::string::npos)
        return -1;
    char szFile[MAX_PATH];
    if (snprintf(szFile, sizeof(szFile), "%s\\netspeed1.dat", pszFolder ? pszFolder : "") >= (int)sizeof(szFile))
        return -1;
    char szValue[32];
    if (GetPrivateProfileStringA("NetSpeed", strAddress.substr(0, nDot).c_str(), "", szValue, sizeof(szValue),
                                 szFile) == 0)
        return -1;
    // An entry that is not a number counts as 0.
    return atoi(szValue);
}

void OrderBySpeeds(std::vector<std::string>& addresses, std::vector<int>& speeds)
{
    // Numbers 30, -1, 10 become -1, 30, 10 and then -1, 10, 30.
    for (size_t i = 0; i < addresses.size() && i < speeds.size(); ++i) {
        size_t nBest = i;
        for (size_t j = i + 1; j < addresses.size() && j < speeds.size(); ++j) {
            // The strict comparison picks the first of equal numbers.
            if (speeds[j] < speeds[nBest])
                nBest = j;
        }
        if (nBest != i) {
            std::swap(addresses[i], addresses[nBest]);
            std::swap(speeds[i], speeds[nBest]);
        }
    }
}

void OrderByLineSpeed(std::vector<std::string>& addresses, LPCSTR pszFolder)
{
    std::vector<int> speeds;
    for (const std::string& strAddress : addresses)
        speeds.push_back(ReadLineSpeed(pszFolder, strAddress.c_str()));
    OrderBySpeeds(addresses, speeds);
}
