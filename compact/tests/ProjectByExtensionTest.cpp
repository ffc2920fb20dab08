// Opening a project in the hidden frame by its extension.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <ICplRackFrame.h>
#include "ProjectByExtension.h"

namespace
{
// Records the order of the frame's calls without opening anything, so the paths in the cases need
// not exist. OpenPrjFile does not log its path.
class CRecordingFrame : public ICplRackFrame
{
public:
    void SwitchSide(int nSide, int bQuiet) override { m_Calls.push_back("SwitchSide " + std::to_string(nSide) + " " + std::to_string(bQuiet)); }
    int OpenPrjFile(LPCWSTR) override
    {
        m_Calls.push_back("OpenPrjFile");
        return m_nAnswer;
    }
    std::vector<std::string> m_Calls;
    int m_nAnswer = 1;
};
} // namespace

TEST(ProjectByExtensionTest, TheExtensionPicksTheView)
{
    // A side of -1 means that no view is picked. "spj" without a dot and ".spjx" are in the list
    // because the whole extension has to match, not just a part of the text.
    const struct
    {
        const wchar_t* path;
        int side;
    } cases[] = {
        {L"C:\\p\\music.spj", ICplRackFrame::SIDE_VST}, {L"C:\\p\\MUSIC.SPJ", ICplRackFrame::SIDE_VST},
        {L"C:\\p\\old.RACK", ICplRackFrame::SIDE_VST},  {L"C:\\p\\old.rack", ICplRackFrame::SIDE_VST},
        {L"C:\\p\\sing.hpj", ICplRackFrame::SIDE_KX},   {L"C:\\p\\sing.HpJ", ICplRackFrame::SIDE_KX},
        {L"C:\\p\\notes.txt", -1},                      {L"C:\\p\\spj", -1},
        {L"C:\\p\\x.spjx", -1},                         {L"", -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.path);
        // Both answers are tried to show that Open hands on the frame's result and does not report
        // 1 on its own.
        for (int answer : {1, 0})
        {
            CRecordingFrame frame;
            frame.m_nAnswer = answer;
            const int result = CProjectByExtension::Open(&frame, c.path);
            if (c.side < 0)
            {
                EXPECT_EQ(0, result);
                EXPECT_TRUE(frame.m_Calls.empty()) << "the frame's view stays as it was";
                continue;
            }
            EXPECT_EQ(answer, result) << "1 opened, 0 refused";
            // The switch has to come first, so that the file opens in the matching view. The 1
            // after the side is bQuiet.
            EXPECT_EQ((std::vector<std::string>{"SwitchSide " + std::to_string(c.side) + " 1", "OpenPrjFile"}), frame.m_Calls);
        }
    }
    EXPECT_EQ(0, CProjectByExtension::Open(nullptr, L"C:\\p\\music.spj")) << "no frame";
    CRecordingFrame frame;
    EXPECT_EQ(0, CProjectByExtension::Open(&frame, nullptr));
}
