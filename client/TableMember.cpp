// The table's member message. See TableMember.h.
#include "TableMember.h"

#include <cstring>

#include "LogFile.h"

std::vector<BYTE> BuildTableMember(const ChannelPlayerRecord& record)
{
    std::vector<BYTE> bytes(8 + sizeof(ChannelPlayerRecord));
    const DWORD adwHead[2] = {MSG_TABLE_MEMBER, (DWORD)sizeof(ChannelPlayerRecord)};
    memcpy(bytes.data(), adwHead, sizeof(adwHead));
    memcpy(bytes.data() + 8, &record, sizeof(record));
    return bytes;
}

BOOL ParseTableMember(const BYTE* pBytes, size_t nBytes, ChannelPlayerRecord& record)
{
    DWORD adwHead[2] = {};
    // The exact length is checked before a byte is read, so the two copies below stay inside the
    // message.
    if (pBytes == nullptr || nBytes != 8 + sizeof(ChannelPlayerRecord)) {
        theLog.WriteLine("[ParseTableMember] a member message of %u bytes refused", (unsigned)nBytes);
        return FALSE;
    }
    memcpy(adwHead, pBytes, sizeof(adwHead));
    ChannelPlayerRecord read;
    memcpy(&read, pBytes + 8, sizeof(read));
    // The search for the NUL is bounded by the field, so a text that fills its field without an
    // end is found without reading on into the next one.
    auto ended = [](const char* pField, size_t nSize) { return memchr(pField, '\0', nSize) != nullptr; };
    // The seat is compared as a whole DWORD, so set high bits are refused too: 0x10002 does not
    // pass as seat 2.
    if (adwHead[0] != MSG_TABLE_MEMBER || adwHead[1] != sizeof(ChannelPlayerRecord) || read.dwSeat > 3 ||
        !ended(read.szAccountName, sizeof(read.szAccountName)) || !ended(read.szNickname, sizeof(read.szNickname)) ||
        read.szAccountName[0] == '\0') {
        theLog.WriteLine("[ParseTableMember] message 0x%X of length %u, seat word 0x%X refused", (unsigned)adwHead[0],
                         (unsigned)adwHead[1], (unsigned)read.dwSeat);
        return FALSE;
    }
    // The caller's record is written only here, after every check; a refused message leaves it
    // unchanged.
    record = read;
    return TRUE;
}
