// The About box: texts from the version record, title from the string pattern, size and layout from
// the skin.
#include "AboutDlg.h"

#include <string>

#include "DialogTestTheme.h"
#include "QuonGTest.h"
#include "ResLibrary.h"
#include "TestPaths.h"
#include "ThemePaths.h"

namespace {

class CTestAboutDlg : public CAboutDlg
{
public:
    CTestAboutDlg() : CAboutDlg(0) {}
    CString m_strTitle;
    CRect m_rcWindow;
    CRect m_rcUpper;
    int m_nTemplateTop = 0;
    BOOL OnInitDialog() override
    {
        CAboutDlg::OnInitDialog();
        CRect rcUnits(0, 6, 0, 6);  // the upper text's top in the template
        MapDialogRect(&rcUnits);
        m_nTemplateTop = rcUnits.top;
        GetWindowText(m_strTitle);
        GetWindowRect(&m_rcWindow);
        GetDlgItem(IDC_QV_ABOUT_UPPER)->GetWindowRect(&m_rcUpper);
        ScreenToClient(&m_rcUpper);
        PostMessage(WM_COMMAND, IDOK);
        return TRUE;
    }
};

TEST(AboutDlgTest, ShowsTheVersionRecordInTheSkin)
{
    quontest::UseTestSkin("about", {{"QVDLG_About", "BorderWidth", "6"}, {"QVDLG_About", "CaptionHeight", "24"}});

    VersionRecord saved = theVersionRecord;
    strcpy(theVersionRecord.szFileDescription, "Quon game");
    strcpy(theVersionRecord.szProductName, "Quon");
    strcpy(theVersionRecord.szProgramVersion, "1.02.3.4");
    strcpy(theVersionRecord.szSpecialBuild, "0815");
    strcpy(theVersionRecord.szCompanyName, "Quillavent");
    memset(theVersionRecord.szCopyright, 'c', sizeof(theVersionRecord.szCopyright));  // no terminator: cut at 59

    CTestAboutDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(dlg.GetUpperText(), "Quon game\nQuon 1.02.3.4 Build0815");
    EXPECT_STREQ(dlg.GetLowerText(), ("Quillavent\n" + std::string(59, 'c')).c_str());
    EXPECT_STREQ(dlg.m_strTitle, "关于Quon");
    EXPECT_EQ(dlg.m_rcWindow.Size(), CSize(2 * 6 + 332, 24 + 6 + 85));
    EXPECT_EQ(dlg.m_rcUpper.top, 24 + dlg.m_nTemplateTop);  // moved by the skin client area's top
    theVersionRecord = saved;
}

}  // namespace
