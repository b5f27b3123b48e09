// The list view: a container filling the view with the list inside, the list style from the view's
// creation style, one set of children, size and focus passed on.
#include "ODListView.h"
#include "QuonGTest.h"

TEST(ODListView, HostsTheListInAContainer)
{
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    CWnd parent;
    parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0);
    auto* pView = static_cast<CODListView*>(RUNTIME_CLASS(CODListView)->CreateObject());
    ASSERT_NE(pView, nullptr);
    ASSERT_TRUE(pView->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | ODLVS_VIRTUAL, CRect(0, 0, 250, 180), &parent, 4));
    pView->SendMessage(WM_INITIALUPDATE);
    CODListCtrl* pList = pView->GetListCtrl();
    ASSERT_TRUE(pList->GetSafeHwnd());
    EXPECT_EQ(pList->GetParent(), pView->GetContainer());
    EXPECT_EQ(pView->GetContainer()->GetHostedWnd(), pList);
    EXPECT_TRUE(pList->GetListStyle() & ODLVS_VIRTUAL);
    EXPECT_TRUE(pList->GetStyle() & WS_TABSTOP);
    EXPECT_EQ(pList->InsertItem("no"), -2);  // a virtual list stores no rows

    HWND hContainer = pView->GetContainer()->m_hWnd;
    pView->SendMessage(WM_INITIALUPDATE);
    EXPECT_EQ(pView->GetContainer()->m_hWnd, hContainer);

    pView->MoveWindow(0, 0, 320, 200);
    CRect rc;
    pView->GetContainer()->GetWindowRect(&rc);
    EXPECT_EQ(rc.Size(), CSize(320, 200));
    pView->SetFocus();
    EXPECT_EQ(::GetFocus(), pList->m_hWnd);
    pView->DestroyWindow();
    parent.DestroyWindow();
}
