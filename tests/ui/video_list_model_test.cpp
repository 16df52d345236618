// The list model on its own: the rows the view shows follow every change of
// the engine's video list, and selections reach the window.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QObject>
#include <string>
#include <vector>

#include "list/video_list.h"
#include "paths.h"
#include "video_list_model.h"

namespace quillon::test {
namespace {

TEST(VideoListModelTest, FollowsEveryKindOfChangeConsistently) {
    VideoList videos;
    VideoListModel model(videos);
    videos.SetObserver(&model);
    // Checks rowCount against every signal the model sends.
    const QAbstractItemModelTester tester(&model,
                                          QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto rows = [&] {
        std::vector<std::string> shown;
        for (int row = 0; row < model.rowCount(); ++row) {
            std::string line;
            for (int column = 0; column < model.columnCount(); ++column) {
                line += model.index(row, column).data().toString().toStdString() + "|";
            }
            shown.push_back(line);
        }
        return shown;
    };
    std::vector<int> selections;
    QObject::connect(&model, &VideoListModel::engineSelectionChanged,
                     [&](int index) { selections.push_back(index); });

    videos.Append("/v/a.avi", "1 Bytes");
    videos.Append("/v/b.avi", "2 Bytes");
    videos.Append("/v/c.avi", "3 Bytes");
    EXPECT_EQ(rows(), std::vector<std::string>(
                          {"/v/a.avi|1 Bytes||", "/v/b.avi|2 Bytes||", "/v/c.avi|3 Bytes||"}));
    videos.SetOutputFile(2, "/o/c.wmv");
    EXPECT_EQ(rows().back(), "/v/c.avi|3 Bytes|/o/c.wmv|");
    videos.Select(2);
    videos.Remove(1);
    EXPECT_EQ(rows(),
              std::vector<std::string>({"/v/a.avi|1 Bytes||", "/v/c.avi|3 Bytes|/o/c.wmv|"}));
    videos.ReadyForRun();
    EXPECT_EQ(rows().back(), "/v/c.avi|3 Bytes||");
    videos.Clear();
    EXPECT_TRUE(rows().empty());
    videos.Clear();
    videos.Append("/v/d.avi", "4 Bytes");
    EXPECT_EQ(rows(), std::vector<std::string>({"/v/d.avi|4 Bytes||"}));
    // Rows appended together are shown together, and only once reported.
    videos.HoldInsertReports();
    videos.Append("/v/e.avi", "5 Bytes");
    videos.Append("/v/f.avi", "6 Bytes");
    EXPECT_EQ(model.rowCount(), 1);
    videos.ReleaseInsertReports();
    EXPECT_EQ(rows(), std::vector<std::string>(
                          {"/v/d.avi|4 Bytes||", "/v/e.avi|5 Bytes||", "/v/f.avi|6 Bytes||"}));
    // A row removed from the middle: the tester compares its neighbours
    // before and after.
    videos.SetOutputFile(2, "/o/f.wmv");
    videos.Remove(1);
    EXPECT_EQ(rows(),
              std::vector<std::string>({"/v/d.avi|4 Bytes||", "/v/f.avi|6 Bytes|/o/f.wmv|"}));
    // Every selection the list reports reaches the window; the last one is "none".
    ASSERT_FALSE(selections.empty());
    EXPECT_EQ(selections.front(), 2);
    EXPECT_EQ(selections.back(), -1);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
}

TEST(VideoListModelTest, AScreenReaderHearsARowsFileStateAndReason) {
    VideoList videos;
    VideoListModel model(videos);
    videos.SetObserver(&model);
    videos.Append(JoinPath("v", "clip.avi", kNativePathStyle), "1 Bytes");
    videos.Append(JoinPath("v", "long.avi", kNativePathStyle), "1 Bytes");
    videos.Append(JoinPath("v", "next.avi", kNativePathStyle), "1 Bytes");
    videos.SetOutcome(1, RowState::Stopped, Reason(ReasonKind::StoppedByUser));
    videos.SetOutcome(2, RowState::Failed, Reason(ReasonKind::EncoderExitCode, {}, {}, 1));
    const auto heard = [&](int row) {
        return model.index(row, VideoListModel::FileNameColumn)
            .data(Qt::AccessibleTextRole)
            .toString()
            .toStdString();
    };
    EXPECT_EQ(heard(0), "clip.avi, Waiting");
    EXPECT_EQ(heard(1), "long.avi, Stopped by the user");
    EXPECT_EQ(heard(2), "next.avi, Failed: the encoder failed (exit code 1)");
}

}  // namespace
}  // namespace quillon::test
