/*
 * Cuts a leading font mark off by the positions of its delimiters, and leaves the whole line as
 * body when the mark is incomplete or its face too long.
 */
#include "ChatLine.h"

void SplitChatLine(const std::string& strLine, std::string& strFace, std::string& strBody)
{
    strFace.clear();
    strBody = strLine;
    if (strLine.compare(0, 3, "<f=") != 0)
        return;
    size_t nEnd = strLine.find('>');
    if (nEnd == std::string::npos)
        return;
    // "<f=Webdings,2>J" has its comma at 11, so the face is the 8 characters from 3.
    size_t nFaceEnd = strLine.find(',');
    if (nFaceEnd == std::string::npos || nFaceEnd > nEnd)
        nFaceEnd = nEnd;
    // A face name has at most 31 characters (LF_FACESIZE - 1).
    if (nFaceEnd - 3 > 31)
        return;
    strFace = strLine.substr(3, nFaceEnd - 3);
    strBody = strLine.substr(nEnd + 1);
}
