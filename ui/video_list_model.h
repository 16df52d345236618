#pragma once

// Shows the engine's video rows in the window's list view.
//
// The engine owns the rows. It tells its observer about each change after the
// change has happened, while views expect to see the old rows until the end
// of a begin/end pair; so the model keeps its own copy of the rows shown and
// brings it up to date inside each pair.

#include <QAbstractTableModel>
#include <QIcon>
#include <map>
#include <vector>

#include "video_list.h"

namespace quillon {

class VideoListModel : public QAbstractTableModel, public VideoListObserver {
    Q_OBJECT

public:
    enum Column { FileNameColumn, FileSizeColumn, OutputFileColumn, ColumnCount };

    explicit VideoListModel(const VideoList& videos, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The status icon (a resource path) and the words for a row's state.
    static QString StateIconName(RowState state);
    static QString StateText(RowState state);

    // True inside a begin/end pair, while the views catch up with a change
    // the engine has already made.
    bool Changing() const { return changing_; }

    // VideoListObserver
    void RowInserted(int index) override;
    void RowRemoved(int index) override;
    void RowChanged(int index) override;
    void RowsCleared() override;
    void SelectionChanged(int index) override;

signals:
    // The engine selected another row (-1: none); the window mirrors it in the view.
    void engineSelectionChanged(int index);

private:
    const VideoRow& Shown(int row) const;

    const VideoList& videos_;
    std::vector<VideoRow> shown_;
    mutable std::map<RowState, QIcon> icons_;
    bool changing_ = false;
};

}  // namespace quillon
