// The progress window follows the packing progress of a real save.
#include "ProjectFixture.h"
#include "uLang.h"
#include "uProgress.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

using namespace tavlo;
using namespace tavlo::test;

// A QApplication must exist before any widget is created, and it lives until the end of the test.
TEST(TfrmProgress, FollowsASave) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

    TfrmProgress frm;
    // Only the base name of the path appears in the status label.
    frm.PrepareForFile(LangText("Progress", 1103), QStringLiteral("/home/t/lesson.tvp"));
    frm.show();
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("Progress status"));
    EXPECT_EQ(frm.lblStatus->text(), QStringLiteral("Save File - lesson.tvp"));
    EXPECT_FALSE(frm.btnCancel->isVisible());

    TProjectFixture f;
    f.BuildSample();
    std::vector<int> positions;
    const TZipProgressFn drive = frm.ProgressFn();
    // After each report from the save, the bar's value is recorded, so the test can follow the
    // whole run of positions.
    f.Save.Progress = [&](TZipProgressKind kind, uint64_t size) {
        drive(kind, size);
        positions.push_back(frm.pbProgress->value());
    };
    SaveArchive(f.Path(QStringLiteral("lesson.tvp")), TArchiveMode::Project, f.Doc, f.State,
                f.Save);

    ASSERT_GE(positions.size(), 3u);
    // The bar's maximum is 10001, and it starts at 1.
    EXPECT_EQ(frm.pbProgress->maximum(), 10001);
    EXPECT_EQ(positions.front(), 1);
    // The last position is left out because the window resets the bar at the end of the batch.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end() - 1));
    EXPECT_EQ(positions[positions.size() - 2], 10001); // every byte packed
    EXPECT_EQ(positions.back(), 1);                    // end of the batch

    // With a total of zero the position cannot be a fraction of the total, and the window shows
    // the bar full instead.
    frm.ZipProgress(TZipProgressKind::TotalSize, 0);
    frm.ZipProgress(TZipProgressKind::Progress, 0);
    EXPECT_EQ(frm.pbProgress->value(), 10001); // nothing to pack shows full
}
