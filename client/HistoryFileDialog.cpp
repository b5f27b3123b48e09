// The open-file dialog for history files. See HistoryFileDialog.h.
#include "HistoryFileDialog.h"

#include <commdlg.h>

namespace {

// Centres the dialog over the top-level window that lCustData names, once its controls are laid out.
UINT_PTR CALLBACK CentreHook(HWND hChild, UINT nMessage, WPARAM, LPARAM lParam)
{
    // The dialog's data comes with this message alone, so the owner handle is put in the window's
    // user data for the later notification to find.
    if (nMessage == WM_INITDIALOG) {
        const OPENFILENAMEA* pOfn = reinterpret_cast<const OPENFILENAMEA*>(lParam);
        SetWindowLongPtrA(hChild, GWLP_USERDATA, pOfn != nullptr ? pOfn->lCustData : 0);
        return 0;
    }
    if (nMessage != WM_NOTIFY || lParam == 0 || reinterpret_cast<const NMHDR*>(lParam)->code != CDN_INITDONE)
        return 0;
    // An Explorer-style dialog hands its hook a child window, so the dialog to move is that
    // window's parent.
    HWND hDialog = ::GetParent(hChild);
    HWND hOver = reinterpret_cast<HWND>(GetWindowLongPtrA(hChild, GWLP_USERDATA));
    // Without an owner the stored handle is null, IsWindow fails and the dialog stays where the
    // system put it.
    if (hDialog != nullptr && ::IsWindow(hOver))
        CWnd::FromHandle(hDialog)->CenterWindow(CWnd::FromHandle(hOver));
    return 0;
}

}  // namespace

CString ChooseHistoryFile(HWND hOwner, const CString& strFolder)
{
    // CreateDirectoryA makes the last folder of the path only; when it fails the dialog is still
    // shown.
    if (!strFolder.IsEmpty() && GetFileAttributesA(strFolder) == INVALID_FILE_ATTRIBUTES)
        CreateDirectoryA(strFolder, nullptr);
    char szFile[MAX_PATH] = "*.Quonh";
    static const char kFilter[] = "History Files (*.Quonh)\0*.Quonh\0\0";
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = hOwner;
    ofn.lpstrFilter = kFilter;
    ofn.lpstrFile = szFile;
    ofn.nMaxFile = sizeof(szFile);
    ofn.lpstrInitialDir = strFolder;
    ofn.lpstrDefExt = "Quonh";
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLEHOOK;
    ofn.lpfnHook = CentreHook;
    ofn.lCustData = reinterpret_cast<LPARAM>(hOwner != nullptr ? ::GetAncestor(hOwner, GA_ROOT) : nullptr);
    // A failed dialog ends here just as a cancelled one does, with an empty string.
    if (!GetOpenFileNameA(&ofn))
        return CString();
    return CString(szFile);
}
