// CTableHost: the table's chat. A player's line goes to every other player at the table with the
// sender's seat and name as the table knows them; the sender writes its own line itself.
#include "TableHost.h"

#include "ChatMessages.h"
#include "LogFile.h"

void CTableHost::OnChatLine(Connection& connection, const CGameFrame& frame)
{
    ChatLine line;
    if (!ParseChatLine(frame.GetData(), frame.GetSize(), line)) {
        theLog.WriteLine("[CTableHost::OnChatLine] malformed chat line of %u bytes from seat %d",
                         (unsigned)frame.GetSize(), connection.nSeat);
        return;
    }
    line.nSeat = connection.nSeat;
    line.strName = m_aSeats[connection.nSeat].strName;
    std::vector<BYTE> bytes;
    if (BuildChatLine(line, bytes))
        SendToAll(bytes.data(), bytes.size(), &connection, true);
}
