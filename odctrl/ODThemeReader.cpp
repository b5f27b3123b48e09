/*
 * Serves theme values and pictures from one of two sources behind the same calls. Load fills the
 * ini from a disk file and loads the resource library it names, or opens a package and parses the
 * ini inside it. The getters answer from that ini, so Load has to come first, and the image calls
 * branch on the mode it stored.
 */
#include "ODThemeReader.h"

#include <afxwin.h>

#include <cstdlib>
#include <cstring>

#include "BmpReader.h"
#include "LogFile.h"
#include "ODCtrl.h"

CODThemeReader theThemeReader;

CODThemeReader::CODThemeReader() : m_nMode(1), m_hResModule(nullptr)
{
}

CODThemeReader::~CODThemeReader()
{
    Close();
}

int CODThemeReader::Load(LPCSTR pszPath, int nMode)
{
    if (!pszPath)
        return 0;
    // Must run before m_nMode changes, because Close frees the library only while the old mode is
    // nonzero.
    Close();
    m_nMode = nMode;
    if (nMode) {
        // A missing ini is reported but does not end the load; the library is still looked up,
        // with ODCtrlRes.dll as the default name.
        if (!m_ini.LoadFile(pszPath, FALSE, nullptr, FALSE))
            AfxMessageBox("无法找到配置文件，初始化自绘控件类库失败！", MB_ICONHAND);
        char szResFile[256];
        m_ini.GetString("Resource", "ResFile", "ODCtrlRes.dll", szResFile, sizeof(szResFile));
        CString strLibrary = szResFile;
        LPCSTR pszLastSlash = strrchr(pszPath, '\\');
        // A bare file name is taken from the ini's own folder: Skins\Blue.ini with ResFile
        // Blue.dll gives Skins\Blue.dll. A name with a backslash is used as it stands.
        if (!strchr(szResFile, '\\') && pszLastSlash)
            strLibrary = CString(pszPath, (int)(pszLastSlash - pszPath + 1)) + szResFile;
        if (m_hResModule) {
            FreeLibrary(m_hResModule);
            m_hResModule = nullptr;
        }
        m_hResModule = LoadLibraryA(strLibrary);
        if (!m_hResModule) {
            AfxMessageBox("无法找到资源文件，初始化自绘控件类库失败！", MB_ICONHAND);
            return 0;
        }
        return 1;
    }

    if (!m_package.Open(pszPath, FALSE)) {
        CString strText;
        strText.Format("无法找到资源包%s，初始化自绘控件类库失败", pszPath);
        AfxMessageBox(strText, MB_ICONHAND);
        return 0;
    }
    BYTE* pData = nullptr;
    int nSize = 0;
    if (!m_package.ReadEntry("QVTheme.ini", &pData, &nSize, nullptr, nullptr)) {
        AfxMessageBox("无法在资源包中找到配置文件，初始化自绘控件类库失败！", MB_ICONHAND);
        return 0;
    }
    int nResult = m_ini.LoadFromMemory(pData, nSize, FALSE, nullptr);
    // The entry came in a malloc block that belongs to this function, whether or not the parse
    // succeeded.
    free(pData);
    return nResult;
}

void CODThemeReader::Close()
{
    if (m_nMode && m_hResModule) {
        FreeLibrary(m_hResModule);
        m_hResModule = nullptr;
    }
    // A package left open would hold its file until the next load.
    m_package.Close();
    m_ini.Close();
}

HBITMAP CODThemeReader::LoadImageByKey(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszType)
{
    if (m_nMode == 0) {
        char szEntry[MAX_PATH] = "";
        // A missing key yields an empty entry name, which ReadPackageEntry refuses, so the result
        // is null. pszType plays no part in this mode.
        m_ini.GetString(pszSection, pszKey, "", szEntry, sizeof(szEntry));
        return LoadPackageImage(szEntry);
    }
    int nId = m_ini.GetInt(pszSection, pszKey, -1);
    if (nId == -1)
        return nullptr;
    return ODCtrlLoadThemeImage(nId, pszType);
}

HBITMAP CODThemeReader::LoadPackageImage(LPCSTR pszEntry)
{
    BYTE* pData = nullptr;
    int nSize = 0;
    if (!ReadPackageEntry(pszEntry, &pData, &nSize))
        return nullptr;
    HBITMAP hBitmap = BitmapFromMemory(pData, (DWORD)nSize);
    // Data that is no picture is logged and returned as null; the block is freed either way.
    if (!hBitmap)
        theLog.WriteLine("[CODThemeReader::LoadPackageImage] %s is no picture", pszEntry);
    free(pData);
    return hBitmap;
}

int CODThemeReader::ReadPackageEntry(LPCSTR pszEntry, BYTE** ppData, int* pnSize)
{
    // A call refused here leaves the outputs unwritten, so callers must go by the result.
    if (m_nMode != 0 || !pszEntry || !*pszEntry)
        return 0;
    return m_package.ReadEntry(pszEntry, ppData, pnSize, nullptr, nullptr);
}

int CODThemeReader::GetString(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszDefault, LPSTR pszBuffer, int nSize)
{
    return m_ini.GetString(pszSection, pszKey, pszDefault, pszBuffer, nSize);
}

int CODThemeReader::GetInt(LPCSTR pszSection, LPCSTR pszKey, int nDefault)
{
    return m_ini.GetInt(pszSection, pszKey, nDefault);
}

int CODThemeReader::GetSectionNames(LPSTR pszBuffer, int nSize)
{
    return m_ini.GetSectionNames(pszBuffer, nSize);
}

int CODThemeReader::GetSectionKeys(LPCSTR pszSection, LPSTR pszBuffer, int nSize)
{
    return m_ini.GetSectionKeys(pszSection, pszBuffer, nSize);
}
