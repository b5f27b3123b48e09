/*
 * Keeps the list of live elements without nulls or duplicates, drops the global host pointer when
 * that host dies, and formats log lines for the host or, without one, the process log.
 */
#include "ElementHost.h"

#include <stdarg.h>
#include <stdio.h>

#include <algorithm>

#include "LogFile.h"

CElementHost* g_pElementHost = nullptr;

CElementHost::~CElementHost()
{
    if (g_pElementHost == this)
        g_pElementHost = nullptr;
}

void CElementHost::AddElement(CDrawElement* pElement)
{
    if (pElement && std::find(m_elements.begin(), m_elements.end(), pElement) == m_elements.end())
        m_elements.push_back(pElement);
}

void CElementHost::RemoveElement(CDrawElement* pElement)
{
    m_elements.erase(std::remove(m_elements.begin(), m_elements.end(), pElement), m_elements.end());
    // A removed element must not stay current, or GetCurrentElement would go on handing out its
    // pointer.
    if (m_pCurrentElement == pElement)
        m_pCurrentElement = nullptr;
}

BOOL CElementHost::IsElementAlive(const CDrawElement* pElement) const
{
    return pElement && std::find(m_elements.begin(), m_elements.end(), pElement) != m_elements.end();
}

void ElementLog(LPCSTR pszFormat, ...)
{
    char szLine[1024];
    va_list args;
    va_start(args, pszFormat);
    // Text beyond 1023 characters is cut off.
    vsnprintf(szLine, sizeof(szLine), pszFormat, args);
    va_end(args);
    if (g_pElementHost)
        g_pElementHost->WriteLog(szLine);
    else
        theLog.WriteLine("%s", szLine);
}
