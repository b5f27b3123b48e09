/*
 * Tells the program's boxes from its other windows by two button ids: a visible first button makes
 * a window a box, a visible second one makes it a question. Nothing is cached, so the windows are
 * listed afresh on each call.
 */
#include "ProgramBoxes.h"

#include "framework/MsgBoxRes.h"

namespace e2e {

namespace {

bool ShowsButton(HWND hBox, int nId)
{
    for (const ChildWindow& child : ListChildren(hBox))
        if (child.nId == nId && child.bVisible)
            return true;
    return false;
}

}  // namespace

std::vector<HWND> Boxes(DWORD dwProcessId, HWND hMain)
{
    std::vector<HWND> boxes;
    for (const TopWindow& top : FindOtherWindows(dwProcessId, hMain))
        if (ShowsButton(top.hWnd, IDC_QV_MSGBOX_BUTTON1))
            boxes.push_back(top.hWnd);
    return boxes;
}

std::string BoxTexts(const std::vector<HWND>& boxes)
{
    std::string str;
    for (HWND hBox : boxes) {
        str += "[";
        for (const ChildWindow& child : ListChildren(hBox))
            if (!child.strText.empty())
                str += child.strText + "|";
        str += "] ";
    }
    return str;
}

bool IsQuestionBox(HWND hBox)
{
    return ShowsButton(hBox, IDC_QV_MSGBOX_BUTTON2);
}

void AnswerBox(HWND hBox)
{
    // A window without the first button gets no click, and the caller is not told.
    for (const ChildWindow& child : ListChildren(hBox))
        if (child.nId == IDC_QV_MSGBOX_BUTTON1)
            ClickWindow(child.hWnd);
}

}  // namespace e2e
