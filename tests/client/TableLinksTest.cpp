// Web links with placeholders, and chat lines for the notice ticker.
#include <string>

#include "QuonGTest.h"
#include "TableLinks.h"

TEST(TableLinks, ComposedAddressFillsThePlaceholders)
{
    int nTicketCalls = 0;
    auto ticket = [&nTicketCalls] {
        nTicketCalls++;
        return CString("T1");
    };
    EXPECT_STREQ((LPCSTR)ComposeLinkAddress("http://a/b?x=1", "", true, "me", ticket), "http://a/b?x=1");
    EXPECT_STREQ((LPCSTR)ComposeLinkAddress("p?u=%UserName%&t=%Ticket%", "http://h/", true, "a b", ticket),
                 "http://h/p?u=a%20b&t=T1");
    EXPECT_EQ(nTicketCalls, 1);
    // Without the compose flag nothing is filled, and no ticket is asked for.
    EXPECT_STREQ((LPCSTR)ComposeLinkAddress("p?t=%Ticket%", "http://h/", false, "me", ticket), "p?t=%Ticket%");
    EXPECT_EQ(nTicketCalls, 1);
    // No ticket to be had: the placeholder stays.
    EXPECT_STREQ((LPCSTR)ComposeLinkAddress("p?t=%Ticket%", "", true, "me", [] { return CString(); }), "p?t=%Ticket%");
}

TEST(TableLinks, ChatLinesOfNoticeSendersOnly)
{
    std::vector<CString> senders = {CString("sys"), CString("ann")};
    EXPECT_STREQ((LPCSTR)NoticeLineFromChat("<ann>:hello", senders), "ann:hello");
    EXPECT_STREQ((LPCSTR)NoticeLineFromChat("[12:00]<sys>: tonight", senders), "sys: tonight");
    EXPECT_TRUE(NoticeLineFromChat("<bob>:hi", senders).IsEmpty());
    EXPECT_TRUE(NoticeLineFromChat("ann:hi", senders).IsEmpty());
    EXPECT_TRUE(NoticeLineFromChat(nullptr, senders).IsEmpty());
}
